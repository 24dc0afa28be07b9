#pragma once

#include <memory>

#include "FlutterPlugin.h"

// The URL-opening plug-in: channel "url_opening". Opening URLs belongs to the interface layer's
// world, not to this host, so the channel answers every method with not-implemented.
class UrlOpeningPlugin {
 public:
  // Installs the handler of "url_opening" on the registrar's messenger, which owns it from then on.
  // Keeps no reference to the registrar.
  static void registerWithRegistrar(const std::shared_ptr<FlutterPluginRegistrar>& registrar);
};

#pragma once

#include <memory>

#include "FlutterPlugin.h"

// The deep-links plug-in: channel "deep_links". Opening the application from a link belongs to the
// interface layer's world, not to this host, so the channel answers every method with
// not-implemented.
class DeepLinksPlugin {
 public:
  // Installs the handler of "deep_links" on the registrar's messenger, which owns it from then on.
  // Keeps no reference to the registrar.
  static void registerWithRegistrar(const std::shared_ptr<FlutterPluginRegistrar>& registrar);
};

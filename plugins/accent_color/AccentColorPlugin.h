#pragma once

#include <memory>

#include "FlutterPlugin.h"

// The system accent colour plug-in: channel "accent_color". Following the system accent colour
// belongs to the interface layer's world, not to this host, so the channel answers every method
// with not-implemented.
class AccentColorPlugin {
 public:
  // Installs the handler of "accent_color" on the registrar's messenger, which owns it from then
  // on. Keeps no reference to the registrar.
  static void registerWithRegistrar(const std::shared_ptr<FlutterPluginRegistrar>& registrar);
};

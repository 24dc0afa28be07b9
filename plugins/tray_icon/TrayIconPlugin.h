#pragma once

#include <memory>

#include "FlutterPlugin.h"

// The tray-icon plug-in: channel "tray_icon". Showing a tray icon belongs to the interface layer's
// world, not to this host, so the channel answers every method with not-implemented.
class TrayIconPlugin {
 public:
  // Installs the handler of "tray_icon" on the registrar's messenger, which owns it from then on.
  // Keeps no reference to the registrar.
  static void registerWithRegistrar(const std::shared_ptr<FlutterPluginRegistrar>& registrar);
};

#pragma once

#include <memory>

#include "FlutterPlugin.h"

// The application-restart plug-in: channel "app_restart". Restarting the application belongs to the
// interface layer's world, not to this host, so the channel answers every method with
// not-implemented.
class AppRestartPlugin {
 public:
  // Installs the handler of "app_restart" on the registrar's messenger, which owns it from then on.
  // Keeps no reference to the registrar.
  static void registerWithRegistrar(const std::shared_ptr<FlutterPluginRegistrar>& registrar);
};

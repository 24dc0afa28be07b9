#pragma once

#include <memory>

#include "FlutterPlugin.h"

// The global hot-key plug-in: channel "global_hot_keys". Listening for global hot keys belongs to
// the interface layer's world, not to this host, so the channel answers every method with
// not-implemented.
class GlobalHotKeysPlugin {
 public:
  // Installs the handler of "global_hot_keys" on the registrar's messenger, which owns it from then
  // on. Keeps no reference to the registrar.
  static void registerWithRegistrar(const std::shared_ptr<FlutterPluginRegistrar>& registrar);
};

#pragma once

#include <memory>

#include "FlutterPlugin.h"

// The key-value preferences plug-in: channel "key_value_preferences". Storing key-value preferences
// belongs to the interface layer's world, not to this host, so the channel answers every method
// with not-implemented.
class KeyValuePreferencesPlugin {
 public:
  // Installs the handler of "key_value_preferences" on the registrar's messenger, which owns it
  // from then on. Keeps no reference to the registrar.
  static void registerWithRegistrar(const std::shared_ptr<FlutterPluginRegistrar>& registrar);
};

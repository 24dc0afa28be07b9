/*
 * Hands the "key_value_preferences" channel to NotImplementedPlugin, so every method call answers
 * not-implemented.
 */
#include "KeyValuePreferencesPlugin.h"

#include "NotImplementedPlugin.h"

void KeyValuePreferencesPlugin::registerWithRegistrar(
    const std::shared_ptr<FlutterPluginRegistrar>& registrar) {
  NotImplementedPlugin::registerChannel(registrar, "key_value_preferences");
}

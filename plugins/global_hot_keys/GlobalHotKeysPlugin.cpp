/*
 * Hands the "global_hot_keys" channel to NotImplementedPlugin, so every method call answers
 * not-implemented.
 */
#include "GlobalHotKeysPlugin.h"

#include "NotImplementedPlugin.h"

void GlobalHotKeysPlugin::registerWithRegistrar(
    const std::shared_ptr<FlutterPluginRegistrar>& registrar) {
  NotImplementedPlugin::registerChannel(registrar, "global_hot_keys");
}

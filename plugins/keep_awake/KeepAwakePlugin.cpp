/*
 * Hands the "keep_awake" channel to NotImplementedPlugin, so every call answers not-implemented.
 */
#include "KeepAwakePlugin.h"

#include "NotImplementedPlugin.h"

void KeepAwakePlugin::registerWithRegistrar(
    const std::shared_ptr<FlutterPluginRegistrar>& registrar) {
  NotImplementedPlugin::registerChannel(registrar, "keep_awake");
}

/*
 * Hands the "app_restart" channel to NotImplementedPlugin, so every call answers not-implemented.
 */
#include "AppRestartPlugin.h"

#include "NotImplementedPlugin.h"

void AppRestartPlugin::registerWithRegistrar(
    const std::shared_ptr<FlutterPluginRegistrar>& registrar) {
  NotImplementedPlugin::registerChannel(registrar, "app_restart");
}

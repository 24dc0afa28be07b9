/*
 * Hands the "accent_color" channel to NotImplementedPlugin, so every call answers not-implemented.
 */
#include "AccentColorPlugin.h"

#include "NotImplementedPlugin.h"

void AccentColorPlugin::registerWithRegistrar(
    const std::shared_ptr<FlutterPluginRegistrar>& registrar) {
  NotImplementedPlugin::registerChannel(registrar, "accent_color");
}

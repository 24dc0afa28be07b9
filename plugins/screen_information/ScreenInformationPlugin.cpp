/*
 * Hands the "screen_information" channel to NotImplementedPlugin, so every method call answers
 * not-implemented.
 */
#include "ScreenInformationPlugin.h"

#include "NotImplementedPlugin.h"

void ScreenInformationPlugin::registerWithRegistrar(
    const std::shared_ptr<FlutterPluginRegistrar>& registrar) {
  NotImplementedPlugin::registerChannel(registrar, "screen_information");
}

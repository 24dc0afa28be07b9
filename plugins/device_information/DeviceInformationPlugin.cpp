/*
 * Hands the "device_information" channel to NotImplementedPlugin, so every method call answers
 * not-implemented.
 */
#include "DeviceInformationPlugin.h"

#include "NotImplementedPlugin.h"

void DeviceInformationPlugin::registerWithRegistrar(
    const std::shared_ptr<FlutterPluginRegistrar>& registrar) {
  NotImplementedPlugin::registerChannel(registrar, "device_information");
}

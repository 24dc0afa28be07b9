/*
 * Hands the "package_information" channel to NotImplementedPlugin, so every method call answers
 * not-implemented.
 */
#include "PackageInformationPlugin.h"

#include "NotImplementedPlugin.h"

void PackageInformationPlugin::registerWithRegistrar(
    const std::shared_ptr<FlutterPluginRegistrar>& registrar) {
  NotImplementedPlugin::registerChannel(registrar, "package_information");
}

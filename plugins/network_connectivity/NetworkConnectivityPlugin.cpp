/*
 * Hands the "network_connectivity" channel to NotImplementedPlugin, so every method call answers
 * not-implemented.
 */
#include "NetworkConnectivityPlugin.h"

#include "NotImplementedPlugin.h"

void NetworkConnectivityPlugin::registerWithRegistrar(
    const std::shared_ptr<FlutterPluginRegistrar>& registrar) {
  NotImplementedPlugin::registerChannel(registrar, "network_connectivity");
}

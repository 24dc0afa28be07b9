#pragma once

#include <memory>

#include "FlutterPlugin.h"

// The network-connectivity plug-in: channel "network_connectivity". Watching the network connection
// belongs to the interface layer's world, not to this host, so the channel answers every method
// with not-implemented.
class NetworkConnectivityPlugin {
 public:
  // Installs the handler of "network_connectivity" on the registrar's messenger, which owns it from
  // then on. Keeps no reference to the registrar.
  static void registerWithRegistrar(const std::shared_ptr<FlutterPluginRegistrar>& registrar);
};

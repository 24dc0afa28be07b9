#pragma once

#include <memory>

#include "FlutterPlugin.h"

// The device-information plug-in: channel "device_information". Describing the device belongs to
// the interface layer's world, not to this host, so the channel answers every method with
// not-implemented.
class DeviceInformationPlugin {
 public:
  // Installs the handler of "device_information" on the registrar's messenger, which owns it from
  // then on. Keeps no reference to the registrar.
  static void registerWithRegistrar(const std::shared_ptr<FlutterPluginRegistrar>& registrar);
};

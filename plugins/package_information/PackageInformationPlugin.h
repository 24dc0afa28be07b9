#pragma once

#include <memory>

#include "FlutterPlugin.h"

// The package-information plug-in: channel "package_information". Describing the application
// package belongs to the interface layer's world, not to this host, so the channel answers every
// method with not-implemented.
class PackageInformationPlugin {
 public:
  // Installs the handler of "package_information" on the registrar's messenger, which owns it from
  // then on. Keeps no reference to the registrar.
  static void registerWithRegistrar(const std::shared_ptr<FlutterPluginRegistrar>& registrar);
};

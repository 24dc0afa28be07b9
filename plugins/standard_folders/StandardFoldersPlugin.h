#pragma once

#include <memory>

#include "FlutterPlugin.h"

// The standard-folders plug-in: channel "standard_folders". Naming the standard folders belongs to
// the interface layer's world, not to this host, so the channel answers every method with
// not-implemented.
class StandardFoldersPlugin {
 public:
  // Installs the handler of "standard_folders" on the registrar's messenger, which owns it from
  // then on. Keeps no reference to the registrar.
  static void registerWithRegistrar(const std::shared_ptr<FlutterPluginRegistrar>& registrar);
};

#pragma once

#include <memory>

#include "FlutterPlugin.h"

// The file open and save panel plug-in: channel "file_panels". Showing open and save panels belongs
// to the interface layer's world, not to this host, so the channel answers every method with
// not-implemented.
class FilePanelsPlugin {
 public:
  // Installs the handler of "file_panels" on the registrar's messenger, which owns it from then on.
  // Keeps no reference to the registrar.
  static void registerWithRegistrar(const std::shared_ptr<FlutterPluginRegistrar>& registrar);
};

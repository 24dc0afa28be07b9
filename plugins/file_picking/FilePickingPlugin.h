#pragma once

#include <memory>

#include "FlutterPlugin.h"

// The file-picking plug-in: channel "file_picking". Picking files belongs to the interface layer's
// world, not to this host, so the channel answers every method with not-implemented.
class FilePickingPlugin {
 public:
  // Installs the handler of "file_picking" on the registrar's messenger, which owns it from then
  // on. Keeps no reference to the registrar.
  static void registerWithRegistrar(const std::shared_ptr<FlutterPluginRegistrar>& registrar);
};

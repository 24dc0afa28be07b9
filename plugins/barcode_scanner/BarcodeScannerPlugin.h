#pragma once

#include <memory>

#include "FlutterPlugin.h"

// The camera barcode-scanning plug-in: channel "barcode_scanner". Scanning barcodes with the camera
// belongs to the interface layer's world, not to this host, so the channel answers every method
// with not-implemented.
class BarcodeScannerPlugin {
 public:
  // Installs the handler of "barcode_scanner" on the registrar's messenger, which owns it from then
  // on. Keeps no reference to the registrar.
  static void registerWithRegistrar(const std::shared_ptr<FlutterPluginRegistrar>& registrar);
};

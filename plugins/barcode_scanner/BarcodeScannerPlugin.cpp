/*
 * Hands the "barcode_scanner" channel to NotImplementedPlugin, so every method call answers
 * not-implemented.
 */
#include "BarcodeScannerPlugin.h"

#include "NotImplementedPlugin.h"

void BarcodeScannerPlugin::registerWithRegistrar(
    const std::shared_ptr<FlutterPluginRegistrar>& registrar) {
  NotImplementedPlugin::registerChannel(registrar, "barcode_scanner");
}

/*
 * Hands the "file_panels" channel to NotImplementedPlugin, so every call answers not-implemented.
 */
#include "FilePanelsPlugin.h"

#include "NotImplementedPlugin.h"

void FilePanelsPlugin::registerWithRegistrar(
    const std::shared_ptr<FlutterPluginRegistrar>& registrar) {
  NotImplementedPlugin::registerChannel(registrar, "file_panels");
}

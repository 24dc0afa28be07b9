/*
 * Hands the "file_picking" channel to NotImplementedPlugin, so every call answers not-implemented.
 */
#include "FilePickingPlugin.h"

#include "NotImplementedPlugin.h"

void FilePickingPlugin::registerWithRegistrar(
    const std::shared_ptr<FlutterPluginRegistrar>& registrar) {
  NotImplementedPlugin::registerChannel(registrar, "file_picking");
}

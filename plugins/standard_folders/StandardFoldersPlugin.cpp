/*
 * Hands the standard-folders channel to the shared not-implemented handler; the plug-in keeps no
 * state.
 */
#include "StandardFoldersPlugin.h"

#include "NotImplementedPlugin.h"

void StandardFoldersPlugin::registerWithRegistrar(
    const std::shared_ptr<FlutterPluginRegistrar>& registrar) {
  NotImplementedPlugin::registerChannel(registrar, "standard_folders");
}

/*
 * Hands the tray-icon channel to the shared not-implemented handler; nothing else is kept.
 */
#include "TrayIconPlugin.h"

#include "NotImplementedPlugin.h"

void TrayIconPlugin::registerWithRegistrar(
    const std::shared_ptr<FlutterPluginRegistrar>& registrar) {
  NotImplementedPlugin::registerChannel(registrar, "tray_icon");
}

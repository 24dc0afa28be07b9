/*
 * Hands the URL-opening channel to the shared not-implemented handler; nothing else is kept.
 */
#include "UrlOpeningPlugin.h"

#include "NotImplementedPlugin.h"

void UrlOpeningPlugin::registerWithRegistrar(
    const std::shared_ptr<FlutterPluginRegistrar>& registrar) {
  NotImplementedPlugin::registerChannel(registrar, "url_opening");
}

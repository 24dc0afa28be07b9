/*
 * Hands the "deep_links" channel to NotImplementedPlugin, so every call answers not-implemented.
 */
#include "DeepLinksPlugin.h"

#include "NotImplementedPlugin.h"

void DeepLinksPlugin::registerWithRegistrar(
    const std::shared_ptr<FlutterPluginRegistrar>& registrar) {
  NotImplementedPlugin::registerChannel(registrar, "deep_links");
}

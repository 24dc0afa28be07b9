/*
 * Sets up "embedded_web_view" through a short-lived instance whose constructor installs the
 * not-implemented handler and records trace events.
 */
#include "EmbeddedWebViewPlugin.h"

#include "NotImplementedPlugin.h"
#include "PlatformTrace.h"

EmbeddedWebViewPlugin::EmbeddedWebViewPlugin(
    const std::shared_ptr<FlutterPluginRegistrar>& registrar) {
  PlatformTrace::record("EmbeddedWebViewPlugin.init");
  NotImplementedPlugin::registerChannel(registrar, "embedded_web_view");
}

EmbeddedWebViewPlugin::~EmbeddedWebViewPlugin() {
  PlatformTrace::record("EmbeddedWebViewPlugin.dealloc");
}

void EmbeddedWebViewPlugin::registerWithRegistrar(
    const std::shared_ptr<FlutterPluginRegistrar>& registrar) {
  PlatformTrace::record("EmbeddedWebViewPlugin.registerWithRegistrar");
  // Discarded at once, so the trace records registerWithRegistrar, init, then dealloc, in that
  // order.
  std::make_shared<EmbeddedWebViewPlugin>(registrar);
}

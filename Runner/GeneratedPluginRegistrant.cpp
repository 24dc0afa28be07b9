#include "GeneratedPluginRegistrant.h"

#include "WindowManagerPlugin.h"

void RegisterGeneratedPlugins(FlutterPluginRegistry& registry) {
  WindowManagerPlugin::registerWithRegistrar(registry.registrarForPlugin("WindowManagerPlugin"));
}

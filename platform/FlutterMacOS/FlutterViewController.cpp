/*
 * Builds the controller with an 800 x 600 view and its own engine, and hands plug-in registrars
 * out from that engine.
 */
#include "FlutterViewController.h"

#include "PlatformTrace.h"

FlutterViewController::FlutterViewController()
    : NSViewController(CGSize{800, 600}), engine_(std::make_shared<FlutterEngine>()) {
  PlatformTrace::record("FlutterViewController.init");
  // The engine runs from construction on, so `engine()` and `registrarForPlugin` never see it
  // unstarted.
  engine_->run();
}

std::shared_ptr<FlutterPluginRegistrar> FlutterViewController::registrarForPlugin(
    const std::string& pluginKey) {
  return engine_->registrarForPlugin(pluginKey);
}

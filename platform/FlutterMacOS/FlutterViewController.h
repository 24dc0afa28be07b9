#pragma once

#include <memory>
#include <string>

#include "FlutterEngine.h"
#include "FlutterPlugin.h"
#include "NSViewController.h"

// The controller of the engine's view: an 800 x 600 view, and the engine behind it, started at
// creation. It is also the plug-in registry of its engine.
class FlutterViewController : public NSViewController, public FlutterPluginRegistry {
 public:
  // Default settings: a new engine with the default project, started at once.
  FlutterViewController();

  std::shared_ptr<FlutterEngine> engine() const { return engine_; }
  std::shared_ptr<FlutterPluginRegistrar> registrarForPlugin(const std::string& pluginKey) override;

 private:
  std::shared_ptr<FlutterEngine> engine_;
};

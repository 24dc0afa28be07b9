/*
 * Creates the messenger when the engine is built and hands out registrars on it, recording each
 * plug-in key. Running the engine reports it to the installed interface layer, if there is one.
 */
#include "FlutterEngine.h"

#include "FlutterInterfaceLayer.h"
#include "PlatformTrace.h"

namespace {

// Holds the messenger weakly, so a registrar a plug-in keeps does not keep the messenger alive;
// messenger() then returns null.
class EngineRegistrar : public FlutterPluginRegistrar {
 public:
  explicit EngineRegistrar(std::shared_ptr<FlutterBinaryMessenger> messenger)
      : messenger_(std::move(messenger)) {}
  std::shared_ptr<FlutterBinaryMessenger> messenger() override { return messenger_.lock(); }

 private:
  std::weak_ptr<FlutterBinaryMessenger> messenger_;
};

}  // namespace

FlutterEngine::FlutterEngine() : messenger_(std::make_shared<FlutterBinaryMessenger>()) {}

std::shared_ptr<FlutterPluginRegistrar> FlutterEngine::registrarForPlugin(
    const std::string& pluginKey) {
  PlatformTrace::record("FlutterEngine.registrarForPlugin ", pluginKey);
  pluginKeys_.push_back(pluginKey);
  return std::make_shared<EngineRegistrar>(messenger_);
}

void FlutterEngine::run() {
  // With no interface layer installed, run does nothing.
  if (auto layer = FlutterInterfaceLayer::current()) layer->engineDidStart(shared_from_this());
}

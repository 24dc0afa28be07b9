#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FlutterBinaryMessenger.h"
#include "FlutterPlugin.h"

// The engine that runs the interface layer: owns the binary messenger and the plug-in
// registrars. It lives while its view controller or the interface layer holds it; when it goes,
// every handler installed with its messenger goes with it.
class FlutterEngine : public std::enable_shared_from_this<FlutterEngine>,
                      public FlutterPluginRegistry {
 public:
  FlutterEngine();

  // Present from creation on; the same messenger at every ask.
  std::shared_ptr<FlutterBinaryMessenger> binaryMessenger() const { return messenger_; }

  // A registrar on this engine's messenger; the key is recorded in `registeredPluginKeys`.
  std::shared_ptr<FlutterPluginRegistrar> registrarForPlugin(const std::string& pluginKey) override;
  // The keys registrars were handed out for, in order.
  const std::vector<std::string>& registeredPluginKeys() const { return pluginKeys_; }

  // Starts the engine: connects it with the interface layer (see FlutterInterfaceLayer).
  void run();

 private:
  std::shared_ptr<FlutterBinaryMessenger> messenger_;
  std::vector<std::string> pluginKeys_;
};

#pragma once

#include <memory>

class FlutterEngine;

// Whoever runs the application's interface against the engine. In this build that is the
// console on standard input and output (FlutterConsole); tests install one of their own.
class FlutterInterfaceLayer {
 public:
  virtual ~FlutterInterfaceLayer() = default;

  // A started engine is handed to the interface layer, which may hold it.
  virtual void engineDidStart(const std::shared_ptr<FlutterEngine>& engine) = 0;

  // The interface layer that engines connect to. When none has been installed, the console on
  // standard input and output is created and becomes the application's event source.
  static std::shared_ptr<FlutterInterfaceLayer> current();
  // Test seam: installs `layer` (null returns to the default console on next use).
  static void setCurrent(std::shared_ptr<FlutterInterfaceLayer> layer);
};

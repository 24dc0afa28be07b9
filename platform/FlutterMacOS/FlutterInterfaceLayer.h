#pragma once

#include <memory>

class FlutterEngine;

// Whoever runs the application's interface against the engine. The engine knows it only through
// this interface: what plays the interface layer for the process is installed from outside the
// engine, by the process's start-up, and tests install one of their own the same way.
class FlutterInterfaceLayer {
 public:
  virtual ~FlutterInterfaceLayer() = default;

  // A started engine is handed to the interface layer, which may hold it.
  virtual void engineDidStart(const std::shared_ptr<FlutterEngine>& engine) = 0;

  // The installed interface layer, or null when none is installed (engines then start without
  // one, and what they send to the interface layer is dropped). Creates nothing.
  static std::shared_ptr<FlutterInterfaceLayer> current();
  // Installs `layer` for the engines started from now on (null uninstalls it). Main thread only.
  static void setCurrent(std::shared_ptr<FlutterInterfaceLayer> layer);
};

#pragma once

#include <memory>

#include "FlutterPlugin.h"

// The keep-awake plug-in: channel "keep_awake". Keeping the display awake belongs to the interface
// layer's world, not to this host, so the channel answers every method with not-implemented.
class KeepAwakePlugin {
 public:
  // Installs the handler of "keep_awake" on the registrar's messenger, which owns it from then on.
  // Keeps no reference to the registrar.
  static void registerWithRegistrar(const std::shared_ptr<FlutterPluginRegistrar>& registrar);
};

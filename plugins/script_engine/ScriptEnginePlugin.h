#pragma once

#include <memory>

#include "FlutterPlugin.h"

// The embedded JavaScript engine plug-in: channel "script_engine". Running scripts belongs to the
// interface layer's world, not to this host, so the channel answers every method with
// not-implemented.
class ScriptEnginePlugin {
 public:
  // Installs the handler of "script_engine" on the registrar's messenger, which owns it from then
  // on. Keeps no reference to the registrar.
  static void registerWithRegistrar(const std::shared_ptr<FlutterPluginRegistrar>& registrar);
};

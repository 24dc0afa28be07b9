#pragma once

#include <memory>

#include "FlutterPlugin.h"

// The crash and error reporting plug-in: channel "crash_reporting". Reporting crashes and errors
// belongs to the interface layer's world, not to this host, so the channel answers every method
// with not-implemented.
class CrashReportingPlugin {
 public:
  // Installs the handler of "crash_reporting" on the registrar's messenger, which owns it from then
  // on. Keeps no reference to the registrar.
  static void registerWithRegistrar(const std::shared_ptr<FlutterPluginRegistrar>& registrar);
};

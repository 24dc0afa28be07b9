#pragma once

#include "FlutterMacOS.h"

// Registers every platform plug-in of the application with `registry`, in a fixed order, each
// under its own key. Keeps no reference to a registrar or plug-in once it returns.
void RegisterGeneratedPlugins(FlutterPluginRegistry& registry);

#pragma once

#include "FlutterMacOS.h"

// Registers the application's 22 platform plug-ins with `registry`, always all of them and always
// in the same order, each under its own key (its class name): one registrar request per plug-in,
// handed at once to that plug-in, which has set itself up before the next request. Tests nothing
// and reports nothing. Keeps no reference to a registrar, key or plug-in once it returns: each
// plug-in lives on through the channel handlers it installed.
void RegisterGeneratedPlugins(FlutterPluginRegistry& registry);

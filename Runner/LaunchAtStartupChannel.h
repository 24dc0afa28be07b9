#pragma once

#include <memory>

#include "FlutterMacOS.h"

// Creates the "launch_at_startup" channel on `messenger`, installs its handler and lets go of
// the channel object at once: the handler captures nothing and stays registered with the
// messenger for as long as the engine lives.
void setupLaunchAtStartupChannel(const std::shared_ptr<FlutterBinaryMessenger>& messenger);

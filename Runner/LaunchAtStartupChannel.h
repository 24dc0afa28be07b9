#pragma once

#include <memory>

#include "FlutterMacOS.h"

// Creates the "launch_at_startup" channel on `messenger`, installs its handler and lets go of
// the channel object at once: the handler captures nothing and stays registered with the
// messenger for as long as the engine lives.
//
// "launchAtStartupIsEnabled" answers the login-item service's state as a Boolean, whatever the
// arguments; "launchAtStartupSetEnabled" switches the login item when its map argument holds a
// strict Boolean under "setEnabledValue" and answers null in every case; any other name is not
// implemented. The channel never answers an error.
void setupLaunchAtStartupChannel(const std::shared_ptr<FlutterBinaryMessenger>& messenger);

#pragma once

#include <string>

// Prepares the process for a host run in process outside the test harness (benchmarks and fuzz
// targets): XDG_CONFIG_HOME and XDG_DATA_HOME under a fresh temporary folder, the bundle the
// build made as the main bundle, and NSApp. Answers the temporary folder, which is kept for the
// life of the process. The caller then installs its interface layer and launches the host with
// `NSApplicationLaunch`.
std::string prepareInProcessHostEnvironment();

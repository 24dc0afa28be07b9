#pragma once

#include <stdlib.h>

#include <string>

#include "NSApplication.h"
#include "NSBundle.h"

// Prepares the process for a host run in process outside the test harness (benchmarks and fuzz
// targets): XDG_CONFIG_HOME and XDG_DATA_HOME under a fresh temporary folder, the bundle the
// build made as the main bundle, and NSApp. Answers the temporary folder, which is kept for the
// life of the process.
inline std::string prepareInProcessHostEnvironment() {
  char pattern[] = "/tmp/quorvel-host-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  std::string root = made != nullptr ? made : "/tmp";
  ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  NSBundle::setMainBundlePathForTesting(QUORVEL_BUNDLE_DIR);
  NSApplication::sharedApplication();
  return root;
}

/*
 * Sets up process-wide state for an in-process host run and never undoes it.
 */
#include "InProcessHostEnvironment.h"

#include <stdlib.h>

#include "NSApplication.h"
#include "NSBundle.h"

std::string prepareInProcessHostEnvironment() {
  char pattern[] = "/tmp/quorvel-host-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  // If mkdtemp fails, /tmp itself becomes the root.
  std::string root = made != nullptr ? made : "/tmp";
  ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  NSBundle::setMainBundlePathForTesting(QUORVEL_BUNDLE_DIR);
  NSApplication::sharedApplication();
  return root;
}

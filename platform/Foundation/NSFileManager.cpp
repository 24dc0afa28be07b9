/*
 * Maps the application-support folder straight onto the XDG data home.
 */
#include "NSFileManager.h"

#include "XDGBaseDirectory.h"

std::string NSFileManager::applicationSupportDirectory() {
  return xdgDataHome();
}

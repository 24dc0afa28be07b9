/*
 * Finds the XDG config and data folders. An absolute path in the variable wins. Otherwise a
 * default is joined under the home folder, which comes from an absolute HOME, then the password
 * database, then "/".
 */
#include "XDGBaseDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

std::string homeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return "/";
}

std::string baseDirectory(const char* variable, const char* defaultBelowHome) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return value;
  std::string home = homeDirectory();
  if (home.size() > 1 && home.back() == '/') home.pop_back();
  // The trailing slash is trimmed, and a home of "/" becomes empty. So "/home/u/" gives
  // "/home/u/.config", and "/" gives "/.config" rather than "//.config".
  return (home == "/" ? "" : home) + "/" + defaultBelowHome;
}

}  // namespace

std::string xdgConfigHome() {
  return baseDirectory("XDG_CONFIG_HOME", ".config");
}
std::string xdgDataHome() {
  return baseDirectory("XDG_DATA_HOME", ".local/share");
}

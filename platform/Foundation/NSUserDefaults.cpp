#include "NSUserDefaults.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>

#include "FileSystem.h"
#include "NSBundle.h"
#include "PlatformTrace.h"
#include "PropertyList.h"
#include "XDGBaseDirectory.h"

namespace {

std::shared_ptr<NSUserDefaults>& sharedDefaults() {
  static std::shared_ptr<NSUserDefaults> defaults;
  return defaults;
}

// Upper bound on the numbered names tried for a file moved aside.
constexpr int kMaximumAsideNames = 1000;

// Renames `path` to `<path>.corrupt`, or to the first free `<path>.corrupt-N`, never replacing
// anything that is already there. Answers true as well when nothing is left at `path`.
bool moveAside(const std::string& path) {
  for (int number = 1; number <= kMaximumAsideNames; ++number) {
    std::string aside = path + ".corrupt";
    if (number > 1) aside += "-" + std::to_string(number);
    int moved = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
    if (moved != 0 && errno == EINVAL) {
      // A file system without the no-replace rename: check for the name first instead.
      if (pathPresence(aside) != PathPresence::Absent) continue;
      moved = ::rename(path.c_str(), aside.c_str());
    }
    if (moved == 0 || errno == ENOENT) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace

std::shared_ptr<NSUserDefaults> NSUserDefaults::standardUserDefaults() {
  auto& defaults = sharedDefaults();
  if (!defaults) {
    auto identifier = NSBundle::mainBundle()->bundleIdentifierAsFileName();
    defaults = std::make_shared<NSUserDefaults>(
        identifier ? xdgConfigHome() + "/Preferences/" + *identifier + ".plist" : "");
  }
  return defaults;
}

void NSUserDefaults::resetStandardUserDefaultsForTesting() {
  sharedDefaults() = nullptr;
}

NSUserDefaults::NSUserDefaults(std::string path)
    : path_(std::move(path)), values_(Value::Dictionary{}) {
  if (path_.empty() || pathPresence(path_) == PathPresence::Absent) return;
  auto contents = readFileContents(path_, kMaximumPropertyListFileBytes);
  auto values = contents ? propertyListFromXML(*contents) : std::nullopt;
  if (values && values->asDictionary() != nullptr) {
    values_ = std::move(*values);
  } else {
    unreadableFileInTheWay_ = true;
  }
}

bool NSUserDefaults::boolForKey(const std::string& key) const {
  const Value* value = objectForKey(key);
  return value != nullptr && value->asBoolean() != nullptr && *value->asBoolean();
}

void NSUserDefaults::setBool(bool value, const std::string& key) {
  PlatformTrace::record("NSUserDefaults.setBool ", key, value ? "=YES" : "=NO");
  auto& dictionary = *values_.asDictionary();
  // From the back, so that of repeated keys the pair that reads is the one that changes.
  for (auto pair = dictionary.rbegin(); pair != dictionary.rend(); ++pair) {
    auto& [candidate, stored] = *pair;
    if (candidate.asString() != nullptr && *candidate.asString() == key) {
      if (stored == Value(value)) return;
      stored = Value(value);
      changed_ = true;
      return;
    }
  }
  dictionary.emplace_back(Value(key), Value(value));
  changed_ = true;
}

const Value* NSUserDefaults::objectForKey(const std::string& key) const {
  return values_.objectForKey(key);
}

bool NSUserDefaults::synchronize() {
  PlatformTrace::record("NSUserDefaults.synchronize");
  if (!changed_) return true;
  if (path_.empty()) return false;
  auto xml = xmlFromPropertyList(values_);
  if (!xml) return false;
  if (!createDirectoryPath(parentDirectory(path_))) return false;
  if (unreadableFileInTheWay_) {
    if (!moveAside(path_)) return false;
    unreadableFileInTheWay_ = false;
  }
  if (!writeFileAtomically(path_, *xml)) return false;
  changed_ = false;
  return true;
}

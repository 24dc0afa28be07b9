#include "NSUserDefaults.h"

#include "NSBundle.h"
#include "XDGBaseDirectory.h"

namespace {
std::shared_ptr<NSUserDefaults>& sharedDefaults() {
  static std::shared_ptr<NSUserDefaults> defaults;
  return defaults;
}
}  // namespace

std::shared_ptr<NSUserDefaults> NSUserDefaults::standardUserDefaults() {
  auto& defaults = sharedDefaults();
  if (!defaults) {
    defaults = std::make_shared<NSUserDefaults>(
        xdgConfigHome() + "/Preferences/" + NSBundle::mainBundle()->bundleIdentifier() + ".plist");
  }
  return defaults;
}

void NSUserDefaults::resetStandardUserDefaultsForTesting() {
  sharedDefaults() = nullptr;
}

NSUserDefaults::NSUserDefaults(std::string path)
    : path_(std::move(path)), values_(Value::Dictionary{}) {}

bool NSUserDefaults::boolForKey(const std::string& key) const {
  const Value* value = objectForKey(key);
  return value != nullptr && value->asBoolean() != nullptr && *value->asBoolean();
}

void NSUserDefaults::setBool(bool value, const std::string& key) {
  auto& dictionary = *values_.asDictionary();
  for (auto& [candidate, stored] : dictionary) {
    if (candidate.asString() != nullptr && *candidate.asString() == key) {
      stored = Value(value);
      return;
    }
  }
  dictionary.emplace_back(Value(key), Value(value));
}

const Value* NSUserDefaults::objectForKey(const std::string& key) const {
  return values_.objectForKey(key);
}

bool NSUserDefaults::synchronize() {
  return false;
}

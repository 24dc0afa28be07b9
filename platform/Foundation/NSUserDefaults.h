#pragma once

#include <memory>
#include <string>

#include "Value.h"

// The application's user defaults: one property-list file per application.
class NSUserDefaults {
 public:
  // The defaults of the main bundle's identifier, kept in
  // `<XDG config home>/Preferences/<bundle identifier>.plist`. Made once per process.
  static std::shared_ptr<NSUserDefaults> standardUserDefaults();
  // Test seam: forgets the shared defaults, so that the next `standardUserDefaults` reads its
  // file again (as a new process would), from the folder the environment names then.
  static void resetStandardUserDefaultsForTesting();

  // Defaults kept in the file at `path`, read once here.
  explicit NSUserDefaults(std::string path);

  // The Boolean stored under `key`; false when the key is missing or holds no Boolean.
  bool boolForKey(const std::string& key) const;
  // Stores `value` under `key` in memory; `synchronize` writes it out.
  void setBool(bool value, const std::string& key);
  // The value stored under `key`, or null.
  const Value* objectForKey(const std::string& key) const;

  // Writes the defaults to their file atomically. Answers false when the write fails; the file
  // on disk is then as it was.
  bool synchronize();

 private:
  std::string path_;
  Value values_;
};

#pragma once

#include <memory>
#include <string>

#include "Value.h"

// The application's user defaults: one XML property-list file per application, read once when
// the defaults are made and written back whole by `synchronize`. Main thread only.
class NSUserDefaults {
 public:
  // The defaults of the main bundle's identifier, kept in
  // `<XDG config home>/Preferences/<bundle identifier>.plist`. Made once per process. When the
  // identifier cannot name a file there (see `NSBundle::bundleIdentifierAsFileName`), the
  // defaults live in memory only: they read as empty and nothing is written anywhere.
  static std::shared_ptr<NSUserDefaults> standardUserDefaults();
  // Test seam: forgets the shared defaults, so that the next `standardUserDefaults` reads its
  // file again (as a new process would), from the folder the environment names then.
  static void resetStandardUserDefaultsForTesting();

  // Defaults kept in the file at `path`, read once here; an empty `path` keeps them in memory
  // only. A missing file reads as empty. Anything else at `path` that is not a property list with
  // a dictionary at its root (a file over the size limit, one that cannot be read, a folder
  // included) also reads as empty, and is moved aside to `<path>.corrupt` (or
  // `<path>.corrupt-2`, ... when that name is taken) by the next write, never overwritten.
  explicit NSUserDefaults(std::string path);

  // The Boolean stored under `key`; false when the key is missing or holds anything but a
  // Boolean (a number or a text that reads as true included).
  bool boolForKey(const std::string& key) const;
  // Stores `value` under `key` in memory; `synchronize` writes it out. Storing the value the key
  // already holds (a Boolean of the same value) changes nothing and leaves nothing to write.
  void setBool(bool value, const std::string& key);
  // The value stored under `key`, or null. The pointer lives until the defaults next change.
  const Value* objectForKey(const std::string& key) const;

  // When a value has changed since the file was read or last written, writes every value, those
  // read from the file included, to the file atomically (see `writeFileAtomically`), creating the
  // folder with mode 0700 when it is missing; with nothing changed it writes nothing and answers
  // true. Answers false when the folder cannot be made, a file in the way cannot be moved aside,
  // the write fails or there is no file to write (defaults in memory only); the file on disk is
  // then as it was, and the values stay in memory for the next try.
  bool synchronize();

 private:
  std::string path_;
  Value values_;
  // Something unreadable sat at `path_` when the defaults were read; it is kept aside before the
  // first write.
  bool unreadableFileInTheWay_ = false;
  // A value differs from what the file holds.
  bool changed_ = false;
};

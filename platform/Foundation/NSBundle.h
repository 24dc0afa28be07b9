#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Value.h"

// An application bundle: `<bundlePath>/Contents/{MacOS/<executable>, Info.plist, Resources/}`.
class NSBundle {
 public:
  // The bundle of the running executable: the folder two levels above it when the executable
  // sits in `Contents/MacOS`, otherwise the executable's own folder. Found once and kept for the
  // life of the process, unless a test replaces it.
  static std::shared_ptr<NSBundle> mainBundle();

  // Test seam: makes the bundle at `bundlePath` the main bundle from now on; an empty path goes
  // back to the running executable's bundle. Main thread only.
  static void setMainBundlePathForTesting(const std::string& bundlePath);

  // A bundle rooted at `bundlePath`. Info.plist is read here, once; a missing or unreadable
  // Info.plist gives an empty info dictionary.
  explicit NSBundle(std::string bundlePath);

  const std::string& bundlePath() const { return bundlePath_; }
  // `<bundlePath>/Contents/Resources`.
  std::string resourcePath() const;
  // The bundle's executable: the running executable for the main bundle found from it, else
  // `Contents/MacOS/<CFBundleExecutable>`.
  std::string executablePath() const;
  // The contents of Info.plist, always a dictionary (empty when the file is missing or bad).
  const Value& infoDictionary() const { return infoDictionary_; }
  // CFBundleIdentifier from Info.plist, or "" when it has none.
  std::string bundleIdentifier() const;
  // The bundle identifier when it can serve as one name inside a per-user folder (the user
  // defaults file, the data folder, the autostart entry): not empty, not "." or "..", and free of
  // '/' and zero bytes. Nothing otherwise, and then nothing may be read or written under it.
  std::optional<std::string> bundleIdentifierAsFileName() const;

  // The path of the resource file `<name>.<type>` in the resources folder, inside the
  // sub-folder `directory` when one is given; nothing when no regular file is there.
  std::optional<std::string> pathForResource(const std::string& name, const std::string& type,
                                             const std::string& directory = "") const;

 private:
  std::string bundlePath_;
  std::string runningExecutable_;
  Value infoDictionary_;

  friend std::shared_ptr<NSBundle> makeBundleOfRunningExecutable();
};

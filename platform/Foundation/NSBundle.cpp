/*
 * Finds the application bundle from the running executable's path, reads its Info.plist once into
 * a dictionary, and answers folder paths and identifiers from that dictionary and the bundle path.
 * The main bundle sits in a function-local static slot, filled on first use by `mainBundle` and
 * replaced or cleared by the test seam. Only a bundle made by `makeBundleOfRunningExecutable`
 * records the running executable, and `executablePath` then prefers it to Info.plist.
 */
#include "NSBundle.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "FileSystem.h"
#include "PropertyList.h"

namespace {

std::string runningExecutablePath() {
  std::string path(4096, '\0');
  // `readlink` writes no terminating zero and answers the byte count, so the string is cut to that
  // count below.
  ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0) return "";
  path.resize(static_cast<std::size_t>(length));
  return path;
}

bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::shared_ptr<NSBundle>& mainBundleSlot() {
  static std::shared_ptr<NSBundle> bundle;
  return bundle;
}

}  // namespace

std::shared_ptr<NSBundle> makeBundleOfRunningExecutable() {
  std::string executable = runningExecutablePath();
  std::string folder = parentDirectory(executable);
  std::string bundlePath =
      endsWith(folder, "/Contents/MacOS") ? parentDirectory(parentDirectory(folder)) : folder;
  auto bundle = std::make_shared<NSBundle>(bundlePath);
  // Set after construction through friend access, since the constructor takes only the bundle
  // path.
  bundle->runningExecutable_ = executable;
  return bundle;
}

std::shared_ptr<NSBundle> NSBundle::mainBundle() {
  auto& bundle = mainBundleSlot();
  // An empty slot, at first use or after the test seam cleared it, is filled again from the
  // running executable.
  if (!bundle) bundle = makeBundleOfRunningExecutable();
  return bundle;
}

void NSBundle::setMainBundlePathForTesting(const std::string& bundlePath) {
  // A bundle made from a path has no running executable, so its `executablePath` comes from
  // Info.plist.
  mainBundleSlot() = bundlePath.empty() ? nullptr : std::make_shared<NSBundle>(bundlePath);
}

NSBundle::NSBundle(std::string bundlePath)
    : bundlePath_(std::move(bundlePath)), infoDictionary_(Value::Dictionary{}) {
  auto contents =
      readFileContents(bundlePath_ + "/Contents/Info.plist", kMaximumPropertyListFileBytes);
  if (!contents) return;
  auto info = propertyListFromXML(*contents);
  // A property list whose root is not a dictionary is dropped, and the empty dictionary stays.
  if (info && info->asDictionary() != nullptr) infoDictionary_ = std::move(*info);
}

std::string NSBundle::resourcePath() const {
  return bundlePath_ + "/Contents/Resources";
}

std::string NSBundle::executablePath() const {
  if (!runningExecutable_.empty()) return runningExecutable_;
  const Value* name = infoDictionary_.objectForKey("CFBundleExecutable");
  if (name == nullptr || name->asString() == nullptr) return "";
  return bundlePath_ + "/Contents/MacOS/" + *name->asString();
}

std::string NSBundle::bundleIdentifier() const {
  const Value* identifier = infoDictionary_.objectForKey("CFBundleIdentifier");
  return identifier != nullptr && identifier->asString() != nullptr ? *identifier->asString() : "";
}

std::optional<std::string> NSBundle::bundleIdentifierAsFileName() const {
  std::string identifier = bundleIdentifier();
  if (identifier.empty() || identifier == "." || identifier == ".." ||
      identifier.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
    return std::nullopt;
  }
  return identifier;
}

std::optional<std::string> NSBundle::pathForResource(const std::string& name,
                                                     const std::string& type,
                                                     const std::string& directory) const {
  std::string path = resourcePath() + "/";
  if (!directory.empty()) path += directory + "/";
  // For example "icon", "png" and "images" give "<resources>/images/icon.png"; an empty type adds
  // no dot.
  path += type.empty() ? name : name + "." + type;
  struct stat status {};
  // `stat` follows links, so a link to a regular file counts; a folder or a missing path gives
  // nothing.
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return path;
}

// Loading the user-defaults file: the bytes are the file's contents. The defaults are read,
// changed and written back, then read again as a new process would. Whatever the file held, a
// successful write must read back with the change in it, and no property list the reader accepts
// may nest deeper than its bound.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "NSUserDefaults.h"
#include "PropertyList.h"

namespace {

int nestingOf(const Value& value) {
  int deepest = 0;
  if (const auto* array = value.asArray()) {
    for (const auto& item : *array) deepest = std::max(deepest, nestingOf(item));
    return deepest + 1;
  }
  if (const auto* dictionary = value.asDictionary()) {
    for (const auto& [key, item] : *dictionary) deepest = std::max(deepest, nestingOf(item));
    return deepest + 1;
  }
  return 0;
}

const std::string& preferencesFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/quorvel-fuzz-defaults-XXXXXX";
    return std::string(::mkdtemp(pattern)) + "/Preferences";
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view contents(reinterpret_cast<const char*>(data), size);
  if (auto parsed = propertyListFromXML(contents)) {
    if (nestingOf(*parsed) > kMaximumValueNesting) std::abort();
  }

  const std::string& folder = preferencesFolder();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/app.quorvel.desktop.plist";
  std::ofstream(path, std::ios::binary).write(contents.data(), std::streamsize(contents.size()));

  NSUserDefaults defaults(path);
  bool before = defaults.boolForKey("UseLightIcon");
  defaults.objectForKey("Kept");
  defaults.setBool(!before, "UseLightIcon");
  if (defaults.synchronize() && NSUserDefaults(path).boolForKey("UseLightIcon") != !before) {
    std::abort();
  }
  return 0;
}

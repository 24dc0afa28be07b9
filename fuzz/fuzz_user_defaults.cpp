// Loading the user-defaults file: the bytes are the file's contents. Whatever the reader accepts
// nests no deeper than its bound and survives a rewrite exactly: it can be written, and what is
// written reads back as the same value. The defaults are then read, changed and written back, and
// read again as a new process would: the file holds every value it held before, with the change.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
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

// Equal, or both written as the same text (a real that is not a number equals no value).
bool sameStoredValue(const Value& a, const Value& b) {
  return a == b || xmlFromPropertyList(a) == xmlFromPropertyList(b);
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
  std::optional<Value> parsed = propertyListFromXML(contents);
  if (parsed) {
    if (nestingOf(*parsed) > kMaximumValueNesting) std::abort();
    std::optional<std::string> written = xmlFromPropertyList(*parsed);
    if (!written) std::abort();
    std::optional<Value> reread = propertyListFromXML(*written);
    if (!reread || !sameStoredValue(*reread, *parsed)) std::abort();
  }

  const std::string& folder = preferencesFolder();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/app.quorvel.desktop.plist";
  std::ofstream(path, std::ios::binary).write(contents.data(), std::streamsize(contents.size()));

  NSUserDefaults defaults(path);
  const bool before = defaults.boolForKey("UseLightIcon");
  defaults.setBool(!before, "UseLightIcon");
  if (!defaults.synchronize()) return 0;

  // What the file held (when it was a dictionary), with the choice replaced or added.
  Value expected = parsed && parsed->asDictionary() ? *parsed : Value(Value::Dictionary{});
  bool replaced = false;
  for (auto& [key, value] : *expected.asDictionary()) {
    if (key.asString() != nullptr && *key.asString() == "UseLightIcon") {
      value = Value(!before);
      replaced = true;
      break;
    }
  }
  if (!replaced) expected.asDictionary()->emplace_back(Value("UseLightIcon"), Value(!before));
  std::ifstream stream(path, std::ios::binary);
  const std::string after((std::istreambuf_iterator<char>(stream)),
                          std::istreambuf_iterator<char>());
  std::optional<Value> onDisk = propertyListFromXML(after);
  if (!onDisk || !sameStoredValue(*onDisk, expected)) std::abort();
  return 0;
}

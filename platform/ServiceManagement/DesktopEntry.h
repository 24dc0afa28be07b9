#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The keys of a desktop entry file's "Desktop Entry" group, read leniently: comments, blank
// lines, other groups and lines that are not `key=value` are skipped, spaces around the `=` and
// at the end of a line are ignored, and a key given twice keeps its last value.
class DesktopEntry {
 public:
  // The "Desktop Entry" group of `contents`, or nothing when the text has no such group.
  static std::optional<DesktopEntry> parse(std::string_view contents);

  // The value of `key` as written in the file (escapes not yet undone), or nothing.
  std::optional<std::string> rawValueForKey(std::string_view key) const;
  // The value of `key` with the string escapes undone, or nothing when the key is missing or its
  // value holds an unknown escape.
  std::optional<std::string> stringForKey(std::string_view key) const;
  // The Boolean value of `key` ("true" or "1", "false" or "0"), or nothing when the key is
  // missing or holds anything else.
  std::optional<bool> booleanForKey(std::string_view key) const;

 private:
  std::vector<std::pair<std::string, std::string>> keys_;
};

// `text` as a desktop entry string value: a backslash, line feed, tab and carriage return take
// their escapes, and so does a leading space, which a reader would drop. Nothing when `text` is
// not valid UTF-8 or holds another control character, which no entry can carry.
std::optional<std::string> desktopEntryEscapedString(std::string_view text);

// A desktop entry string value with its escapes undone (`\s`, `\n`, `\t`, `\r`, `\\`); nothing
// when it holds any other escape or ends in a lone backslash.
std::optional<std::string> desktopEntryUnescapedString(std::string_view value);

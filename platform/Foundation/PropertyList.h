#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "Value.h"

// Reading and writing XML property lists, the format of Info.plist, the user defaults and the
// proxy settings file.

// The largest property-list file the host reads (Info.plist, the user defaults, the proxy
// settings). Real ones hold a few kilobytes; a larger file counts as unreadable, so a damaged or
// hostile file cannot make a read take seconds and gigabytes.
inline constexpr std::size_t kMaximumPropertyListFileBytes = 16 * 1024 * 1024;

// Parses an XML property list into a Value: dict, array, string, integer (signed 64-bit), real,
// true/false, date and data. Answers nothing for text that is not a whole property list, for one
// that nests arrays and dictionaries deeper than `kMaximumValueNesting`, and for markup the nesting
// check cannot follow (see `PropertyListMarkup.h`); the nesting is checked before the parser runs,
// so no input can exhaust the stack.
std::optional<Value> propertyListFromXML(std::string_view xml);

// Writes `value` as an XML property list. Answers nothing for a value that a property list cannot
// hold: null, or a dictionary with a key that is not text. Typed numeric lists become arrays.
std::optional<std::string> xmlFromPropertyList(const Value& value);

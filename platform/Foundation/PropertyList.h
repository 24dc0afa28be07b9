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
// true/false, date and data, under a `plist` root element or as the root itself. A repeated key
// in a dictionary keeps its first place and takes the last value. Answers nothing for text that
// is not one whole, well-formed property list: malformed XML; an element of another name; a
// leaf whose text is not of its kind (see `PropertyListText.h`) or that holds an element; a
// dictionary key without its value; a second root value; nesting of arrays and dictionaries
// deeper than `kMaximumValueNesting` (checked as the reader goes, so no depth exhausts the
// stack); NUL bytes or text that is not UTF-8, whatever the XML declaration names; a document
// type with an internal subset; an entity reference other than the five predefined ones and
// character references; and comments, processing instructions or CDATA sections holding `<` or
// `>`. Binary property lists are not read. Nothing is fetched and no entity is expanded.
std::optional<Value> propertyListFromXML(std::string_view xml);

// Writes `value` as an XML property list in the platform's layout (XML declaration, document
// type, `plist version="1.0"`, tab indentation); `propertyListFromXML` reads it back as the same
// value. Typed numeric lists become arrays of integers or reals; a date is written to the whole
// second. Answers nothing for a value that a property list cannot carry exactly: null, a key
// that is not text, text that is not UTF-8 or holds a control character other than tab, line
// feed and carriage return (or U+FFFE, U+FFFF), a date outside years 0001 to 9999, or nesting
// deeper than `kMaximumValueNesting`.
std::optional<std::string> xmlFromPropertyList(const Value& value);

#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "Value.h"

// Conversions between the console's JSON and channel values.

using ConsoleJSON = nlohmann::ordered_json;

// null, boolean, integer, floating point (a number written with a fraction or exponent), text,
// list and map with text keys, kept in order. Answers nothing for an unsigned number above the
// signed 64-bit range and for nesting deeper than `kMaximumValueNesting`.
std::optional<Value> valueFromConsoleJSON(const ConsoleJSON& json);

// The JSON form of a channel value. Values JSON cannot hold as they are take a tagged form:
// {"$data": HEX}, {"$int32s": [...]}, {"$int64s": [...]}, {"$float32s": [...]},
// {"$float64s": [...]}, {"$date": seconds since the reference date}, and {"$map": [[key, value],
// ...]} for a map with a key that is not text or with a text key twice. A floating-point value
// that is not finite becomes null.
ConsoleJSON consoleJSONFromValue(const Value& value);

// Lower-case hexadecimal text of `bytes`, and back; `bytesFromHex` refuses odd lengths and
// characters that are not hexadecimal digits (either case; no separators).
std::string hexFromBytes(const std::vector<std::uint8_t>& bytes);
std::optional<std::vector<std::uint8_t>> bytesFromHex(const std::string& hex);

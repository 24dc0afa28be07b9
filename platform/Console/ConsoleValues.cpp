/*
 * Converts between the console's ordered JSON and channel Values in both directions. Inbound,
 * convert recurses with a depth counter and gives up on the whole value as soon as one part cannot
 * be represented. Outbound, consoleJSONFromValue writes plain JSON where it can and falls back to
 * single-key tagged objects for byte data, dates, typed number lists and maps whose keys are not
 * distinct text. hexFromBytes and numberJSON serve as its helpers.
 */
#include "ConsoleValues.h"

#include <cmath>
#include <limits>
#include <set>

namespace {

// `depth` counts the containers enclosing `json`, starting at 0 for the top value, so only
// containers at depths 0 through kMaximumValueNesting - 1 are converted.
std::optional<Value> convert(const ConsoleJSON& json, int depth) {
  switch (json.type()) {
    case ConsoleJSON::value_t::null:
      return Value();
    case ConsoleJSON::value_t::boolean:
      return Value(json.get<bool>());
    case ConsoleJSON::value_t::number_integer:
      return Value(json.get<std::int64_t>());
    case ConsoleJSON::value_t::number_unsigned: {
      auto number = json.get<std::uint64_t>();
      // Example: 9223372036854775807 converts, while 9223372036854775808 is refused because it
      // does not fit an int64.
      if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
      }
      return Value(static_cast<std::int64_t>(number));
    }
    case ConsoleJSON::value_t::number_float:
      return Value(json.get<double>());
    case ConsoleJSON::value_t::string:
      return Value(json.get<std::string>());
    case ConsoleJSON::value_t::array: {
      if (depth >= kMaximumValueNesting) return std::nullopt;
      Value::Array array;
      array.reserve(json.size());
      for (const auto& element : json) {
        auto value = convert(element, depth + 1);
        // One refused element refuses the whole array, and dictionaries below work the same way.
        if (!value) return std::nullopt;
        array.push_back(std::move(*value));
      }
      return Value(std::move(array));
    }
    case ConsoleJSON::value_t::object: {
      if (depth >= kMaximumValueNesting) return std::nullopt;
      Value::Dictionary dictionary;
      dictionary.reserve(json.size());
      for (const auto& [key, element] : json.items()) {
        auto value = convert(element, depth + 1);
        if (!value) return std::nullopt;
        // Keys become text Values, kept in the JSON object's order.
        dictionary.emplace_back(Value(key), std::move(*value));
      }
      return Value(std::move(dictionary));
    }
    // Other JSON kinds, such as binary or discarded values, have no Value form.
    default:
      return std::nullopt;
  }
}

ConsoleJSON numberJSON(double number) {
  // NaN and the infinities become null, since JSON has no number for them.
  if (!std::isfinite(number)) return nullptr;
  return number;
}

template <typename List>
ConsoleJSON tagged(const char* tag, const List& list) {
  ConsoleJSON elements = ConsoleJSON::array();
  for (auto element : list) {
    // Only floating-point lists pass through numberJSON; integer elements are pushed as they are.
    if constexpr (std::is_floating_point_v<typename List::value_type>) {
      elements.push_back(numberJSON(element));
    } else {
      elements.push_back(element);
    }
  }
  return ConsoleJSON{{tag, std::move(elements)}};
}

bool hasOnlyDistinctTextKeys(const Value::Dictionary& dictionary) {
  // The string_views point into the dictionary's keys, which outlive this set.
  std::set<std::string_view> seen;
  for (const auto& [key, value] : dictionary) {
    const auto* text = key.asString();
    if (text == nullptr || !seen.insert(*text).second) return false;
  }
  return true;
}

}  // namespace

std::optional<Value> valueFromConsoleJSON(const ConsoleJSON& json) {
  return convert(json, 0);
}

ConsoleJSON consoleJSONFromValue(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Null:
      return nullptr;
    case Value::Kind::Boolean:
      return *value.asBoolean();
    case Value::Kind::Integer:
      return *value.asInteger();
    case Value::Kind::Double:
      return numberJSON(*value.asDouble());
    case Value::Kind::String:
      return *value.asString();
    case Value::Kind::Data:
      return ConsoleJSON{{"$data", hexFromBytes(*value.asData())}};
    case Value::Kind::Date:
      return ConsoleJSON{{"$date", numberJSON(value.asDate()->timeIntervalSinceReferenceDate)}};
    case Value::Kind::Int32List:
      return tagged("$int32s", *value.asInt32List());
    case Value::Kind::Int64List:
      return tagged("$int64s", *value.asInt64List());
    case Value::Kind::Float32List:
      return tagged("$float32s", *value.asFloat32List());
    case Value::Kind::Float64List:
      return tagged("$float64s", *value.asFloat64List());
    case Value::Kind::Array: {
      ConsoleJSON array = ConsoleJSON::array();
      for (const auto& element : *value.asArray()) array.push_back(consoleJSONFromValue(element));
      return array;
    }
    case Value::Kind::Dictionary: {
      const auto& dictionary = *value.asDictionary();
      if (hasOnlyDistinctTextKeys(dictionary)) {
        ConsoleJSON object = ConsoleJSON::object();
        for (const auto& [key, element] : dictionary) {
          object[*key.asString()] = consoleJSONFromValue(element);
        }
        return object;
      }
      // Example: a dictionary {1: "a"}, or one with the key "k" twice, is written as {"$map":
      // [[key, value], ...]}, keeping every pair in order.
      ConsoleJSON pairs = ConsoleJSON::array();
      for (const auto& [key, element] : dictionary) {
        pairs.push_back(
            ConsoleJSON::array({consoleJSONFromValue(key), consoleJSONFromValue(element)}));
      }
      return ConsoleJSON{{"$map", std::move(pairs)}};
    }
  }
  // Reached only for a kind outside the cases above.
  return nullptr;
}

std::string hexFromBytes(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) {
    // Writes the high nibble, then the low one: byte 0xA7 becomes "a7".
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0F]);
  }
  return hex;
}

std::optional<std::vector<std::uint8_t>> bytesFromHex(const std::string& hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<std::uint8_t> bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int high = digit(hex[i]);
    int low = digit(hex[i + 1]);
    // Example: "A7" gives byte 0xA7, while "g7" and the odd-length "a" are refused.
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>((high << 4) | low));
  }
  return bytes;
}

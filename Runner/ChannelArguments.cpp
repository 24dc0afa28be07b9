/*
 * Strict readers for method-channel arguments that give nothing for any value whose shape differs
 * from the one asked for.
 */
#include "ChannelArguments.h"

std::optional<bool> strictBooleanValue(const Value& value) {
  if (const auto* boolean = value.asBoolean()) return *boolean;
  if (const auto* integer = value.asInteger()) {
    if (*integer == 1) return true;
    if (*integer == 0) return false;
    return std::nullopt;
  }
  if (const auto* number = value.asDouble()) {
    if (*number == 1.0) return true;
    // A fractional double such as 0.5 matches neither value and falls through to nothing.
    if (*number == 0.0) return false;
  }
  return std::nullopt;
}

const Value::Dictionary* textKeyedMap(const Value& arguments) {
  const auto* dictionary = arguments.asDictionary();
  if (dictionary == nullptr) return nullptr;
  for (const auto& [key, value] : *dictionary) {
    if (key.asString() == nullptr) return nullptr;
  }
  // An empty map has no key to reject, so it passes as a non-null map.
  return dictionary;
}

#pragma once

#include <optional>

#include "Value.h"

// The strict Boolean conversion of channel arguments: true and false, and a number equal to 1 or
// 0 whether held as an integer or as floating point. Every other number, every text (also "true"
// or "1"), null, a list and a map give nothing.
std::optional<bool> strictBooleanValue(const Value& value);

// `arguments` as a map whose keys are all text, or null when it is anything else (absent
// arguments, a list, a map with a key that is not text, ...).
const Value::Dictionary* textKeyedMap(const Value& arguments);

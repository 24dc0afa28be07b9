#include "Value.h"

namespace {

bool holdsChildren(const Value& value) {
  if (const auto* array = value.asArray()) return !array->empty();
  if (const auto* dictionary = value.asDictionary()) return !dictionary->empty();
  return false;
}

// True when one of `value`'s children has children of its own.
bool holdsGrandchildren(const Value& value) {
  if (const auto* array = value.asArray()) {
    for (const auto& child : *array) {
      if (holdsChildren(child)) return true;
    }
  } else if (const auto* dictionary = value.asDictionary()) {
    for (const auto& [key, child] : *dictionary) {
      if (holdsChildren(key) || holdsChildren(child)) return true;
    }
  }
  return false;
}

// A child that must not be freed in place: freeing it would go two or more levels deeper.
bool mustDetach(const Value& child) {
  return holdsChildren(child) && holdsGrandchildren(child);
}

// Moves every child that nests two or more levels deep out of `value` into `pending`, then frees
// the rest, so that no destructor below this one goes more than one level further.
void detachChildren(Value& value, std::vector<Value>& pending) {
  if (auto* array = value.asArray()) {
    for (auto& child : *array) {
      if (mustDetach(child)) pending.push_back(std::move(child));
    }
    array->clear();
  } else if (auto* dictionary = value.asDictionary()) {
    for (auto& [key, child] : *dictionary) {
      if (mustDetach(key)) pending.push_back(std::move(key));
      if (mustDetach(child)) pending.push_back(std::move(child));
    }
    dictionary->clear();
  }
}

}  // namespace

Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;

Value::~Value() {
  if (!holdsChildren(*this) || !holdsGrandchildren(*this)) return;
  std::vector<Value> pending;
  detachChildren(*this, pending);
  while (!pending.empty()) {
    Value next = std::move(pending.back());
    pending.pop_back();
    detachChildren(next, pending);
  }
}

bool Value::boolValue() const {
  if (const auto* boolean = asBoolean()) return *boolean;
  if (const auto* integer = asInteger()) return *integer != 0;
  if (const auto* number = asDouble()) return *number != 0.0;
  return false;
}

const Value* Value::objectForKey(std::string_view key) const {
  const auto* dictionary = asDictionary();
  return dictionary == nullptr ? nullptr : objectForKey(*dictionary, key);
}

const Value* Value::objectForKey(const Dictionary& dictionary, std::string_view key) {
  // From the back: of pairs with the same key, the last one counts, as a property list reads.
  for (auto pair = dictionary.rbegin(); pair != dictionary.rend(); ++pair) {
    const auto* text = pair->first.asString();
    if (text != nullptr && *text == key) return &pair->second;
  }
  return nullptr;
}

bool Value::operator==(const Value& other) const {
  return storage_ == other.storage_;
}

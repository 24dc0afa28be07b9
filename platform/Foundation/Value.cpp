#include "Value.h"

#include <memory>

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

template <typename Action>
void Value::withOwnedMember(Kind kind, Action&& action) {
  switch (kind) {
    case Kind::String:
      action(&Value::string_);
      return;
    case Kind::Data:
      action(&Value::data_);
      return;
    case Kind::Int32List:
      action(&Value::int32List_);
      return;
    case Kind::Int64List:
      action(&Value::int64List_);
      return;
    case Kind::Float32List:
      action(&Value::float32List_);
      return;
    case Kind::Float64List:
      action(&Value::float64List_);
      return;
    case Kind::Array:
      action(&Value::array_);
      return;
    case Kind::Dictionary:
      action(&Value::dictionary_);
      return;
    default:
      return;
  }
}

void Value::copyOwned(const Value& other) {
  withOwnedMember(kind_, [&](auto member) { std::construct_at(&(this->*member), other.*member); });
}

void Value::moveOwned(Value& other) noexcept {
  withOwnedMember(
      kind_, [&](auto member) { std::construct_at(&(this->*member), std::move(other.*member)); });
}

Value& Value::operator=(const Value& other) {
  // A copy first, so that `other` may be part of this value.
  if (this != &other) *this = Value(other);
  return *this;
}

Value& Value::assignOwned(Value&& other) noexcept {
  if (this == &other) return *this;
  // `other` may be part of this value: take this value's contents out first, build the new ones,
  // and only then free the old.
  Value old(std::move(*this));
  if (ownsStorage(kind_)) release();
  kind_ = other.kind_;
  if (ownsStorage(kind_)) {
    moveOwned(other);
  } else {
    copyScalar(other);
  }
  return *this;
}

void Value::release() noexcept {
  if (kind_ == Kind::Array) {
    for (const auto& child : array_) {
      if (isContainer(child.kind_)) {
        releaseNested();
        break;
      }
    }
  } else if (kind_ == Kind::Dictionary) {
    for (const auto& [key, child] : dictionary_) {
      if (isContainer(key.kind_) || isContainer(child.kind_)) {
        releaseNested();
        break;
      }
    }
  }
  withOwnedMember(kind_, [&](auto member) { std::destroy_at(&(this->*member)); });
}

void Value::releaseNested() noexcept {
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
  if (kind_ != other.kind_) return false;
  switch (kind_) {
    case Kind::Null:
      return true;
    case Kind::Boolean:
      return boolean_ == other.boolean_;
    case Kind::Integer:
      return integer_ == other.integer_;
    case Kind::Double:
      return double_ == other.double_;
    case Kind::Date:
      return date_ == other.date_;
    case Kind::String:
      return string_ == other.string_;
    case Kind::Data:
      return data_ == other.data_;
    case Kind::Int32List:
      return int32List_ == other.int32List_;
    case Kind::Int64List:
      return int64List_ == other.int64List_;
    case Kind::Float32List:
      return float32List_ == other.float32List_;
    case Kind::Float64List:
      return float64List_ == other.float64List_;
    case Kind::Array:
      return array_ == other.array_;
    case Kind::Dictionary:
      return dictionary_ == other.dictionary_;
  }
  return false;
}

/*
 * Converts between libplist node trees and `Value`, in both directions. `propertyListFromXML`
 * checks the text's size and markup nesting, parses it with libplist and walks the resulting tree
 * with `valueFromNode`. `xmlFromPropertyList` builds a tree with `nodeFromValue` and serializes
 * it. `PlistNode` owns each tree so that it is freed on every return path. A child is released to
 * its parent once appended, so only the root is ever freed.
 */
#include "PropertyList.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "PropertyListMarkup.h"

namespace {

// Lets `std::unique_ptr` free a whole libplist tree, so every early return in the builders drops
// what was built so far.
struct PlistFree {
  void operator()(plist_t node) const { plist_free(node); }
};
using PlistNode = std::unique_ptr<void, PlistFree>;

// Recurses with no depth bound of its own; `propertyListFromXML` bounds nesting before parsing.
// Any child that fails to convert discards the whole enclosing container, and unknown node types
// answer nothing.
std::optional<Value> valueFromNode(plist_t node) {
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      std::uint8_t boolean = 0;
      plist_get_bool_val(node, &boolean);
      return Value(boolean != 0);
    }
    case PLIST_UINT: {
      std::uint64_t integer = 0;
      plist_get_uint_val(node, &integer);
      // The parser keeps negative integers in two's complement.
      return Value(static_cast<std::int64_t>(integer));
    }
    case PLIST_REAL: {
      double number = 0;
      plist_get_real_val(node, &number);
      return Value(number);
    }
    case PLIST_STRING: {
      char* text = nullptr;
      plist_get_string_val(node, &text);
      if (text == nullptr) return std::nullopt;
      Value value{std::string(text)};
      std::free(text);
      return value;
    }
    case PLIST_DATA: {
      char* bytes = nullptr;
      std::uint64_t length = 0;
      plist_get_data_val(node, &bytes, &length);
      Value::Data data(bytes, bytes + length);
      std::free(bytes);
      return Value(std::move(data));
    }
    case PLIST_DATE: {
      std::int32_t seconds = 0;
      std::int32_t microseconds = 0;
      plist_get_date_val(node, &seconds, &microseconds);
      // Microseconds become a fraction of a second; for example 10 seconds and 500000 microseconds
      // give 10.5.
      return Value(Date{seconds + microseconds / 1e6});
    }
    case PLIST_ARRAY: {
      Value::Array array;
      std::uint32_t count = plist_array_get_size(node);
      array.reserve(count);
      for (std::uint32_t i = 0; i < count; ++i) {
        auto item = valueFromNode(plist_array_get_item(node, i));
        if (!item) return std::nullopt;
        array.push_back(std::move(*item));
      }
      return Value(std::move(array));
    }
    case PLIST_DICT: {
      Value::Dictionary dictionary;
      plist_dict_iter iterator = nullptr;
      plist_dict_new_iter(node, &iterator);
      std::optional<Value> result;
      bool complete = true;
      while (true) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iterator, &key, &item);
        // A null key or item ends the iteration; the key is freed in case only the item was
        // missing.
        if (key == nullptr || item == nullptr) {
          std::free(key);
          break;
        }
        Value keyValue{std::string(key)};
        std::free(key);
        auto itemValue = valueFromNode(item);
        if (!itemValue) {
          complete = false;
          break;
        }
        // Entries keep the order the iterator gives them, keyed by string `Value`s.
        dictionary.emplace_back(std::move(keyValue), std::move(*itemValue));
      }
      // The iterator is freed on both the finished and the failed path, which is why the loop sets
      // a flag instead of returning.
      std::free(iterator);
      if (!complete) return std::nullopt;
      return Value(std::move(dictionary));
    }
    case PLIST_UID: {
      std::uint64_t uid = 0;
      plist_get_uid_val(node, &uid);
      // A UID reads back as a plain integer, so it is not written out as a UID again.
      return Value(static_cast<std::int64_t>(uid));
    }
    default:
      return std::nullopt;
  }
}

// Floating element types become real nodes; integer types become uint nodes holding the
// two's-complement bits, which `valueFromNode` turns back into the signed value (-1 is stored as
// 2^64-1).
template <typename List>
PlistNode arrayOfNumbers(const List& list) {
  PlistNode array(plist_new_array());
  for (auto element : list) {
    if constexpr (std::is_floating_point_v<typename List::value_type>) {
      plist_array_append_item(array.get(), plist_new_real(element));
    } else {
      plist_array_append_item(array.get(), plist_new_uint(static_cast<std::uint64_t>(element)));
    }
  }
  return array;
}

// `depth` is 0 at the root and grows by one per array or dictionary level. A null result means
// failure: too deep, a Null value or a non-text key. Parents pass the null result upward and free
// their partial containers.
PlistNode nodeFromValue(const Value& value, int depth) {
  if (depth > kMaximumValueNesting) return nullptr;
  switch (value.kind()) {
    case Value::Kind::Null:
      return nullptr;
    case Value::Kind::Boolean:
      return PlistNode(plist_new_bool(*value.asBoolean() ? 1 : 0));
    case Value::Kind::Integer:
      return PlistNode(plist_new_uint(static_cast<std::uint64_t>(*value.asInteger())));
    case Value::Kind::Double:
      return PlistNode(plist_new_real(*value.asDouble()));
    case Value::Kind::String:
      return PlistNode(plist_new_string(value.asString()->c_str()));
    case Value::Kind::Data: {
      const auto& data = *value.asData();
      return PlistNode(plist_new_data(reinterpret_cast<const char*>(data.data()), data.size()));
    }
    case Value::Kind::Date: {
      double interval = value.asDate()->timeIntervalSinceReferenceDate;
      // Flooring keeps the microsecond part non-negative: -1.25 gives -2 seconds and 750000
      // microseconds.
      double seconds = std::floor(interval);
      return PlistNode(plist_new_date(static_cast<std::int32_t>(seconds),
                                      static_cast<std::int32_t>((interval - seconds) * 1e6)));
    }
    case Value::Kind::Int32List:
      return arrayOfNumbers(*value.asInt32List());
    case Value::Kind::Int64List:
      return arrayOfNumbers(*value.asInt64List());
    case Value::Kind::Float32List:
      return arrayOfNumbers(*value.asFloat32List());
    case Value::Kind::Float64List:
      return arrayOfNumbers(*value.asFloat64List());
    case Value::Kind::Array: {
      PlistNode array(plist_new_array());
      for (const auto& item : *value.asArray()) {
        PlistNode child = nodeFromValue(item, depth + 1);
        if (!child) return nullptr;
        // The parent takes ownership of the child here; freeing the parent frees it.
        plist_array_append_item(array.get(), child.release());
      }
      return array;
    }
    case Value::Kind::Dictionary: {
      PlistNode dictionary(plist_new_dict());
      for (const auto& [key, item] : *value.asDictionary()) {
        const auto* text = key.asString();
        if (text == nullptr) return nullptr;
        PlistNode child = nodeFromValue(item, depth + 1);
        if (!child) return nullptr;
        plist_dict_set_item(dictionary.get(), text->c_str(), child.release());
      }
      return dictionary;
    }
  }
  return nullptr;
}

}  // namespace

// Empty text is refused, and the length must fit the `uint32_t` that `plist_from_xml` takes. The
// markup check runs first, so the parser only sees input whose nesting is already bounded.
std::optional<Value> propertyListFromXML(std::string_view xml) {
  if (xml.empty() || xml.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  if (!propertyListMarkupNestsWithin(xml, kMaximumValueNesting)) return std::nullopt;
  plist_t root = nullptr;
  plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &root);
  if (root == nullptr) return std::nullopt;
  // Frees the parsed tree once `valueFromNode` has copied everything out of it.
  PlistNode owner(root);
  return valueFromNode(root);
}

std::optional<std::string> xmlFromPropertyList(const Value& value) {
  PlistNode root = nodeFromValue(value, 0);
  if (!root) return std::nullopt;
  char* xml = nullptr;
  std::uint32_t length = 0;
  plist_to_xml(root.get(), &xml, &length);
  if (xml == nullptr) return std::nullopt;
  // Uses the reported length rather than searching for a terminator.
  std::string text(xml, length);
  plist_to_xml_free(xml);
  return text;
}

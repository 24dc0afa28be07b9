#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// A point in time, counted in seconds from 2001-01-01 00:00:00 UTC, the platform's reference date.
struct Date {
  double timeIntervalSinceReferenceDate = 0;
  bool operator==(const Date&) const = default;
};

// The one value type of the platform layer. It carries the engine's channel values and the
// contents of property lists (user defaults, proxy settings, Info.plist).
//
// A Value owns its children. Booleans, integers and floating-point numbers are distinct kinds;
// `isNumber` answers for all three, as the platform's number object does. A dictionary keeps its
// pairs in insertion order and its keys are Values themselves, so a key need not be text.
//
// Destroying a Value never recurses on the call stack, so a value nested arbitrarily deep can be
// released safely. Copying and comparing do recurse; code that meets untrusted input bounds its
// nesting before building a Value (see `kMaximumValueNesting`).
class Value {
 public:
  enum class Kind {
    Null,
    Boolean,
    Integer,
    Double,
    String,
    Data,
    Date,
    Int32List,
    Int64List,
    Float32List,
    Float64List,
    Array,
    Dictionary,
  };

  using Data = std::vector<std::uint8_t>;
  using Int32List = std::vector<std::int32_t>;
  using Int64List = std::vector<std::int64_t>;
  using Float32List = std::vector<float>;
  using Float64List = std::vector<double>;
  using Array = std::vector<Value>;
  using Dictionary = std::vector<std::pair<Value, Value>>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool boolean) : storage_(boolean) {}
  template <typename T,
            std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
  Value(T integer) : storage_(static_cast<std::int64_t>(integer)) {}
  Value(double number) : storage_(number) {}
  Value(const char* text) : storage_(std::string(text)) {}
  Value(std::string_view text) : storage_(std::string(text)) {}
  Value(std::string text) : storage_(std::move(text)) {}
  Value(Data data) : storage_(std::move(data)) {}
  Value(struct Date date) : storage_(date) {}
  Value(Int32List list) : storage_(std::move(list)) {}
  Value(Int64List list) : storage_(std::move(list)) {}
  Value(Float32List list) : storage_(std::move(list)) {}
  Value(Float64List list) : storage_(std::move(list)) {}
  Value(Array array) : storage_(std::move(array)) {}
  Value(Dictionary dictionary) : storage_(std::move(dictionary)) {}

  Value(const Value&) = default;
  Value(Value&&) noexcept = default;
  Value& operator=(const Value&);
  Value& operator=(Value&&) noexcept;
  ~Value();

  Kind kind() const { return static_cast<Kind>(storage_.index()); }
  bool isNull() const { return kind() == Kind::Null; }
  // True for booleans, integers and floating-point numbers: the platform's number object.
  bool isNumber() const {
    return kind() == Kind::Boolean || kind() == Kind::Integer || kind() == Kind::Double;
  }

  // Each accessor answers a pointer to the held value when the Value is of that kind, and null
  // otherwise. The pointer lives as long as this Value is neither changed nor destroyed.
  const bool* asBoolean() const { return std::get_if<bool>(&storage_); }
  const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&storage_); }
  const double* asDouble() const { return std::get_if<double>(&storage_); }
  const std::string* asString() const { return std::get_if<std::string>(&storage_); }
  const Data* asData() const { return std::get_if<Data>(&storage_); }
  const struct Date* asDate() const { return std::get_if<struct Date>(&storage_); }
  const Int32List* asInt32List() const { return std::get_if<Int32List>(&storage_); }
  const Int64List* asInt64List() const { return std::get_if<Int64List>(&storage_); }
  const Float32List* asFloat32List() const { return std::get_if<Float32List>(&storage_); }
  const Float64List* asFloat64List() const { return std::get_if<Float64List>(&storage_); }
  const Array* asArray() const { return std::get_if<Array>(&storage_); }
  const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&storage_); }
  Array* asArray() { return std::get_if<Array>(&storage_); }
  Dictionary* asDictionary() { return std::get_if<Dictionary>(&storage_); }

  // The number's Boolean value, as the platform's number object gives it: non-zero is true.
  // Answers false for a Value that is not a number.
  bool boolValue() const;

  // In a dictionary, the value of the last pair whose key is the text `key` (a key given twice
  // takes its later value, as in the platform's dictionaries and property lists); null when this
  // is not a dictionary or holds no such pair.
  const Value* objectForKey(std::string_view key) const;
  // The value of the last pair of `dictionary` whose key is the text `key`, or null.
  static const Value* objectForKey(const Dictionary& dictionary, std::string_view key);

  bool operator==(const Value& other) const;

 private:
  using Storage =
      std::variant<std::monostate, bool, std::int64_t, double, std::string, Data, struct Date,
                   Int32List, Int64List, Float32List, Float64List, Array, Dictionary>;
  Storage storage_;
};

// The deepest nesting of arrays and dictionaries that readers of outside input (the channel
// codec, the console, property-list files) accept. Deeper input is refused as malformed.
inline constexpr int kMaximumValueNesting = 512;

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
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

  Value() noexcept : integer_(0) {}
  Value(std::nullptr_t) noexcept : Value() {}
  // The Boolean in the payload's first byte and all eight bytes written in one store, so that a
  // copy reading them right after does not wait on a narrower write.
  Value(bool boolean) noexcept : kind_(Kind::Boolean) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &boolean, sizeof boolean);
    std::memcpy(static_cast<void*>(&integer_), &bits, sizeof bits);
  }
  template <typename T,
            std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
  Value(T integer) noexcept : integer_(static_cast<std::int64_t>(integer)), kind_(Kind::Integer) {}
  Value(double number) noexcept : double_(number), kind_(Kind::Double) {}
  Value(const char* text) : string_(text), kind_(Kind::String) {}
  Value(std::string_view text) : string_(text), kind_(Kind::String) {}
  Value(std::string text) noexcept : string_(std::move(text)), kind_(Kind::String) {}
  Value(Data data) noexcept : data_(std::move(data)), kind_(Kind::Data) {}
  Value(struct Date date) noexcept : date_(date), kind_(Kind::Date) {}
  Value(Int32List list) noexcept : int32List_(std::move(list)), kind_(Kind::Int32List) {}
  Value(Int64List list) noexcept : int64List_(std::move(list)), kind_(Kind::Int64List) {}
  Value(Float32List list) noexcept : float32List_(std::move(list)), kind_(Kind::Float32List) {}
  Value(Float64List list) noexcept : float64List_(std::move(list)), kind_(Kind::Float64List) {}
  Value(Array array) noexcept : array_(std::move(array)), kind_(Kind::Array) {}
  Value(Dictionary dictionary) noexcept
      : dictionary_(std::move(dictionary)), kind_(Kind::Dictionary) {}

  Value(const Value& other) : kind_(other.kind_) {
    if (ownsStorage(kind_)) {
      copyOwned(other);
    } else {
      copyScalar(other);
    }
  }
  // The moved-from value keeps its kind, with its text or elements in a valid, unspecified state.
  Value(Value&& other) noexcept : kind_(other.kind_) {
    if (ownsStorage(kind_)) {
      moveOwned(other);
    } else {
      copyScalar(other);
    }
  }
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept {
    if (!ownsStorage(kind_) && !ownsStorage(other.kind_)) {
      kind_ = other.kind_;
      copyScalar(other);
      return *this;
    }
    return assignOwned(std::move(other));
  }
  ~Value() {
    // Texts, the commonest kind that owns memory, are freed in line.
    if (kind_ == Kind::String) {
      string_.~basic_string();
    } else if (ownsStorage(kind_)) {
      release();
    }
  }

  Kind kind() const { return kind_; }
  bool isNull() const { return kind() == Kind::Null; }
  // True for booleans, integers and floating-point numbers: the platform's number object.
  bool isNumber() const {
    return kind() == Kind::Boolean || kind() == Kind::Integer || kind() == Kind::Double;
  }

  // Each accessor answers a pointer to the held value when the Value is of that kind, and null
  // otherwise. The pointer lives as long as this Value is neither changed nor destroyed.
  const bool* asBoolean() const { return kind_ == Kind::Boolean ? &boolean_ : nullptr; }
  const std::int64_t* asInteger() const { return kind_ == Kind::Integer ? &integer_ : nullptr; }
  const double* asDouble() const { return kind_ == Kind::Double ? &double_ : nullptr; }
  const std::string* asString() const { return kind_ == Kind::String ? &string_ : nullptr; }
  const Data* asData() const { return kind_ == Kind::Data ? &data_ : nullptr; }
  const struct Date* asDate() const { return kind_ == Kind::Date ? &date_ : nullptr; }
  const Int32List* asInt32List() const { return kind_ == Kind::Int32List ? &int32List_ : nullptr; }
  const Int64List* asInt64List() const { return kind_ == Kind::Int64List ? &int64List_ : nullptr; }
  const Float32List* asFloat32List() const {
    return kind_ == Kind::Float32List ? &float32List_ : nullptr;
  }
  const Float64List* asFloat64List() const {
    return kind_ == Kind::Float64List ? &float64List_ : nullptr;
  }
  const Array* asArray() const { return kind_ == Kind::Array ? &array_ : nullptr; }
  const Dictionary* asDictionary() const {
    return kind_ == Kind::Dictionary ? &dictionary_ : nullptr;
  }
  Array* asArray() { return kind_ == Kind::Array ? &array_ : nullptr; }
  Dictionary* asDictionary() { return kind_ == Kind::Dictionary ? &dictionary_ : nullptr; }

  // Replace what this Value holds with the text `text`, an empty array or an empty dictionary
  // with room for `capacity` elements or pairs, built in place, and answer the new contents (valid
  // as the accessors' pointers are). For readers that fill a tree without moving each value.
  [[gnu::always_inline]] std::string& emplaceString(std::string_view text) {
    if (ownsStorage(kind_)) {
      // `text` may lie in what this value holds: the new text is built before that is freed.
      *this = Value(text);
    } else {
      ::new (static_cast<void*>(&string_)) std::string(text);
      kind_ = Kind::String;
    }
    return string_;
  }
  Array& emplaceArray(std::size_t capacity) {
    return emplaceContainer(Kind::Array, &Value::array_, capacity);
  }
  Dictionary& emplaceDictionary(std::size_t capacity) {
    return emplaceContainer(Kind::Dictionary, &Value::dictionary_, capacity);
  }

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
  // True for the kinds that own memory (texts, byte and typed lists, arrays, dictionaries); the
  // others are copied as plain bits and need no destructor.
  static constexpr bool ownsStorage(Kind kind) {
    constexpr unsigned owning =
        1u << static_cast<unsigned>(Kind::String) | 1u << static_cast<unsigned>(Kind::Data) |
        1u << static_cast<unsigned>(Kind::Int32List) |
        1u << static_cast<unsigned>(Kind::Int64List) |
        1u << static_cast<unsigned>(Kind::Float32List) |
        1u << static_cast<unsigned>(Kind::Float64List) | 1u << static_cast<unsigned>(Kind::Array) |
        1u << static_cast<unsigned>(Kind::Dictionary);
    return (owning >> static_cast<unsigned>(kind) & 1u) != 0;
  }
  static constexpr bool isContainer(Kind kind) {
    return kind == Kind::Array || kind == Kind::Dictionary;
  }
  // The payload of a kind that owns nothing: every such kind is set up so that its eight bytes
  // are all written.
  void copyScalar(const Value& other) noexcept {
    std::memcpy(static_cast<void*>(&integer_), &other.integer_, sizeof integer_);
  }
  template <typename Container>
  Container& emplaceContainer(Kind kind, Container Value::*member, std::size_t capacity) {
    if (ownsStorage(kind_)) release();
    Container& container = *::new (static_cast<void*>(&(this->*member))) Container();
    kind_ = kind;
    container.reserve(capacity);
    return container;
  }
  // Calls `action` with a pointer to the member that holds the contents of `kind`, when that is a
  // kind that owns memory.
  template <typename Action>
  static void withOwnedMember(Kind kind, Action&& action);
  // Construct the contents of `other`, whose kind `kind_` already names and which owns memory.
  void copyOwned(const Value& other);
  void moveOwned(Value& other) noexcept;
  Value& assignOwned(Value&& other) noexcept;
  // Destroys the contents of a kind that owns memory; `kind_` is left as it was.
  void release() noexcept;
  // Frees the children of this array or dictionary that nest two or more levels deep without
  // recursing, so that destroying what is left goes at most one level further. Only a container
  // that holds containers needs it: the children of any other are freed in place.
  void releaseNested() noexcept;

  union {
    bool boolean_;
    std::int64_t integer_;
    double double_;
    struct Date date_;
    std::string string_;
    Data data_;
    Int32List int32List_;
    Int64List int64List_;
    Float32List float32List_;
    Float64List float64List_;
    Array array_;
    Dictionary dictionary_;
  };
  // After the contents, where a std::variant keeps its index, so that the contents start the value.
  Kind kind_ = Kind::Null;
};

// The deepest nesting of arrays and dictionaries that readers of outside input (the channel
// codec, the console, property-list files) accept. Deeper input is refused as malformed.
inline constexpr int kMaximumValueNesting = 512;

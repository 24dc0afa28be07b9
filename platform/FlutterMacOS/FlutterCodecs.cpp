#include "FlutterCodecs.h"

#include <cstring>
#include <limits>

#include "NSString.h"

namespace {

enum TypeByte : std::uint8_t {
  kNull = 0,
  kTrue = 1,
  kFalse = 2,
  kInt32 = 3,
  kInt64 = 4,
  kLargeInt = 5,
  kFloat64 = 6,
  kString = 7,
  kUint8List = 8,
  kInt32List = 9,
  kInt64List = 10,
  kFloat64List = 11,
  kList = 12,
  kMap = 13,
  kFloat32List = 14,
};

class Writer {
 public:
  // Most messages are small; starting with room for one saves the first few reallocations.
  Writer() { bytes.reserve(64); }

  std::vector<std::uint8_t> bytes;

  void byte(std::uint8_t value) { bytes.push_back(value); }
  template <typename T>
  void scalar(T value) {
    std::size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(bytes.data() + at, &value, sizeof(T));
  }
  void size(std::size_t count) {
    if (count < 254) {
      byte(static_cast<std::uint8_t>(count));
    } else if (count <= 0xFFFF) {
      byte(254);
      scalar(static_cast<std::uint16_t>(count));
    } else {
      byte(255);
      scalar(static_cast<std::uint32_t>(count));
    }
  }
  void align(std::size_t alignment) {
    while (bytes.size() % alignment != 0) byte(0);
  }
  template <typename T>
  void typedList(std::uint8_t type, const std::vector<T>& list) {
    byte(type);
    size(list.size());
    align(sizeof(T));
    const auto* raw = reinterpret_cast<const std::uint8_t*>(list.data());
    bytes.insert(bytes.end(), raw, raw + list.size() * sizeof(T));
  }

  void value(const Value& value) {
    switch (value.kind()) {
      case Value::Kind::Null:
        byte(kNull);
        return;
      case Value::Kind::Boolean:
        byte(*value.asBoolean() ? kTrue : kFalse);
        return;
      case Value::Kind::Integer: {
        std::int64_t integer = *value.asInteger();
        if (integer >= std::numeric_limits<std::int32_t>::min() &&
            integer <= std::numeric_limits<std::int32_t>::max()) {
          byte(kInt32);
          scalar(static_cast<std::int32_t>(integer));
        } else {
          byte(kInt64);
          scalar(integer);
        }
        return;
      }
      case Value::Kind::Double:
        float64(*value.asDouble());
        return;
      case Value::Kind::Date:
        float64(value.asDate()->timeIntervalSinceReferenceDate);
        return;
      case Value::Kind::String: {
        const auto& text = *value.asString();
        byte(kString);
        size(text.size());
        bytes.insert(bytes.end(), text.begin(), text.end());
        return;
      }
      case Value::Kind::Data: {
        const auto& data = *value.asData();
        byte(kUint8List);
        size(data.size());
        bytes.insert(bytes.end(), data.begin(), data.end());
        return;
      }
      case Value::Kind::Int32List:
        typedList(kInt32List, *value.asInt32List());
        return;
      case Value::Kind::Int64List:
        typedList(kInt64List, *value.asInt64List());
        return;
      case Value::Kind::Float32List:
        typedList(kFloat32List, *value.asFloat32List());
        return;
      case Value::Kind::Float64List:
        typedList(kFloat64List, *value.asFloat64List());
        return;
      case Value::Kind::Array: {
        const auto& array = *value.asArray();
        byte(kList);
        size(array.size());
        for (const auto& element : array) this->value(element);
        return;
      }
      case Value::Kind::Dictionary: {
        const auto& dictionary = *value.asDictionary();
        byte(kMap);
        size(dictionary.size());
        for (const auto& [key, element] : dictionary) {
          this->value(key);
          this->value(element);
        }
        return;
      }
    }
  }

 private:
  void float64(double number) {
    byte(kFloat64);
    align(8);
    scalar(number);
  }
};

// Reads one message, refusing anything malformed. Every read is bounds-checked first.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool atEnd() const { return position_ == bytes_.size(); }
  const std::string& error() const { return error_; }

  bool fail(std::string reason) {
    if (error_.empty()) error_ = std::move(reason) + " at byte " + std::to_string(position_);
    return false;
  }

  bool byte(std::uint8_t& out) {
    if (position_ >= bytes_.size()) return fail("truncated message");
    out = bytes_[position_++];
    return true;
  }

  template <typename T>
  bool scalar(T& out) {
    if (bytes_.size() - position_ < sizeof(T)) return fail("truncated message");
    std::memcpy(&out, bytes_.data() + position_, sizeof(T));
    position_ += sizeof(T);
    return true;
  }

  bool size(std::size_t& out) {
    std::uint8_t first = 0;
    if (!byte(first)) return false;
    if (first < 254) {
      out = first;
    } else if (first == 254) {
      std::uint16_t value = 0;
      if (!scalar(value)) return false;
      out = value;
    } else {
      std::uint32_t value = 0;
      if (!scalar(value)) return false;
      out = value;
    }
    return true;
  }

  bool align(std::size_t alignment) {
    std::size_t padding = (alignment - position_ % alignment) % alignment;
    if (bytes_.size() - position_ < padding) return fail("truncated message");
    position_ += padding;
    return true;
  }

  bool raw(std::size_t count, const std::uint8_t*& out) {
    if (bytes_.size() - position_ < count) return fail("size past the end of the message");
    out = bytes_.data() + position_;
    position_ += count;
    return true;
  }

  template <typename T>
  bool typedList(Value& out) {
    std::size_t count = 0;
    if (!size(count) || !align(sizeof(T))) return false;
    if ((bytes_.size() - position_) / sizeof(T) < count) {
      return fail("size past the end of the message");
    }
    std::vector<T> list(count);
    if (count != 0) std::memcpy(list.data(), bytes_.data() + position_, count * sizeof(T));
    position_ += count * sizeof(T);
    out = Value(std::move(list));
    return true;
  }

  bool value(Value& out, int depth) {
    std::uint8_t type = 0;
    if (!byte(type)) return false;
    switch (type) {
      case kNull:
        out = Value();
        return true;
      case kTrue:
        out = Value(true);
        return true;
      case kFalse:
        out = Value(false);
        return true;
      case kInt32: {
        std::int32_t integer = 0;
        if (!scalar(integer)) return false;
        out = Value(integer);
        return true;
      }
      case kInt64: {
        std::int64_t integer = 0;
        if (!scalar(integer)) return false;
        out = Value(integer);
        return true;
      }
      case kFloat64: {
        double number = 0;
        if (!align(8) || !scalar(number)) return false;
        out = Value(number);
        return true;
      }
      case kLargeInt:
      case kString: {
        std::size_t length = 0;
        const std::uint8_t* text = nullptr;
        if (!size(length) || !raw(length, text)) return false;
        if (!isValidUTF8(std::string_view(reinterpret_cast<const char*>(text), length))) {
          return fail("text that is not UTF-8");
        }
        out = Value(std::string(reinterpret_cast<const char*>(text), length));
        return true;
      }
      case kUint8List: {
        std::size_t length = 0;
        const std::uint8_t* data = nullptr;
        if (!size(length) || !raw(length, data)) return false;
        out = Value(Value::Data(data, data + length));
        return true;
      }
      case kInt32List:
        return typedList<std::int32_t>(out);
      case kInt64List:
        return typedList<std::int64_t>(out);
      case kFloat32List:
        return typedList<float>(out);
      case kFloat64List:
        return typedList<double>(out);
      case kList: {
        if (depth >= kMaximumValueNesting) return fail("nesting too deep");
        std::size_t count = 0;
        if (!size(count)) return false;
        // Every element takes at least one byte.
        if (bytes_.size() - position_ < count) return fail("size past the end of the message");
        Value::Array array;
        array.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
          Value element;
          if (!value(element, depth + 1)) return false;
          array.push_back(std::move(element));
        }
        out = Value(std::move(array));
        return true;
      }
      case kMap: {
        if (depth >= kMaximumValueNesting) return fail("nesting too deep");
        std::size_t count = 0;
        if (!size(count)) return false;
        if ((bytes_.size() - position_) / 2 < count) {
          return fail("size past the end of the message");
        }
        Value::Dictionary dictionary;
        dictionary.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
          Value key;
          Value element;
          if (!value(key, depth + 1) || !value(element, depth + 1)) return false;
          dictionary.emplace_back(std::move(key), std::move(element));
        }
        out = Value(std::move(dictionary));
        return true;
      }
      default:
        --position_;
        return fail("unknown type byte " + std::to_string(type));
    }
  }

  bool end() { return atEnd() || fail("trailing bytes"); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
  std::string error_;
};

}  // namespace

std::vector<std::uint8_t> FlutterStandardMessageCodec::encode(const Value& value) {
  Writer writer;
  writer.value(value);
  return std::move(writer.bytes);
}

FlutterDecoded<Value> FlutterStandardMessageCodec::decode(std::span<const std::uint8_t> bytes) {
  Reader reader(bytes);
  Value value;
  if (!reader.value(value, 0) || !reader.end()) {
    return FlutterDecoded<Value>::failure(reader.error());
  }
  return {std::move(value), {}};
}

std::vector<std::uint8_t> FlutterStandardMethodCodec::encodeMethodCall(
    const FlutterMethodCall& call) {
  Writer writer;
  writer.value(Value(call.method()));
  writer.value(call.arguments());
  return std::move(writer.bytes);
}

FlutterDecoded<FlutterMethodCall> FlutterStandardMethodCodec::decodeMethodCall(
    std::span<const std::uint8_t> bytes) {
  using Result = FlutterDecoded<FlutterMethodCall>;
  Reader reader(bytes);
  Value method;
  if (!reader.value(method, 0)) return Result::failure(reader.error());
  if (method.asString() == nullptr) return Result::failure("a method name that is not text");
  Value arguments;
  if (!reader.value(arguments, 0) || !reader.end()) return Result::failure(reader.error());
  return {FlutterMethodCall(*method.asString(), std::move(arguments)), {}};
}

std::vector<std::uint8_t> FlutterStandardMethodCodec::encodeSuccessEnvelope(const Value& value) {
  Writer writer;
  writer.byte(0);
  writer.value(value);
  return std::move(writer.bytes);
}

std::vector<std::uint8_t> FlutterStandardMethodCodec::encodeErrorEnvelope(
    const FlutterError& error) {
  Writer writer;
  writer.byte(1);
  writer.value(Value(error.code()));
  writer.value(error.message() ? Value(*error.message()) : Value());
  writer.value(error.details());
  return std::move(writer.bytes);
}

FlutterDecoded<FlutterEnvelope> FlutterStandardMethodCodec::decodeEnvelope(
    std::span<const std::uint8_t> bytes) {
  using Result = FlutterDecoded<FlutterEnvelope>;
  Reader reader(bytes);
  std::uint8_t kind = 0;
  if (!reader.byte(kind)) return Result::failure("an empty reply is not an envelope");
  if (kind == 0) {
    Value value;
    if (!reader.value(value, 0) || !reader.end()) return Result::failure(reader.error());
    return {FlutterEnvelope(std::move(value)), {}};
  }
  if (kind != 1) return Result::failure("unknown envelope kind " + std::to_string(kind));
  Value code;
  Value message;
  Value details;
  if (!reader.value(code, 0) || !reader.value(message, 0) || !reader.value(details, 0)) {
    return Result::failure(reader.error());
  }
  if (code.asString() == nullptr) return Result::failure("an error code that is not text");
  if (!message.isNull() && message.asString() == nullptr) {
    return Result::failure("an error message that is neither text nor null");
  }
  if (!reader.atEnd()) {
    Value stackTrace;
    if (!reader.value(stackTrace, 0) || !reader.end()) return Result::failure(reader.error());
  }
  std::optional<std::string> text;
  if (message.asString() != nullptr) text = *message.asString();
  return {FlutterEnvelope(FlutterError(*code.asString(), std::move(text), std::move(details))), {}};
}

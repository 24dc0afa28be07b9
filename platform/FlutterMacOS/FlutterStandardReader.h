#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "Value.h"

// The head of one value as it lies in an encoded message. Texts, byte lists and typed lists are
// views into the message, valid while the message lives. A list or map head carries only its
// count: its elements follow it in the message.
struct FlutterStandardItem {
  // Null, Boolean, Integer (int32 and int64 alike), Double, String (text and large integers),
  // Data, the four typed lists, Array or Dictionary; never Date.
  Value::Kind kind = Value::Kind::Null;
  bool boolean = false;
  std::int64_t integer = 0;
  double number = 0;
  // String: valid UTF-8.
  std::string_view text;
  // Data and typed lists: the raw elements, little endian, not necessarily aligned in memory.
  std::span<const std::uint8_t> bytes;
  // Data: bytes; typed lists and Array: elements; Dictionary: key-value pairs.
  std::size_t count = 0;

  bool isContainer() const { return kind == Value::Kind::Array || kind == Value::Kind::Dictionary; }
};

// Walks one message of the standard codec in place, value by value, refusing anything malformed
// exactly as the value-tree decode does (it is built on this reader): truncation, an unknown type
// byte, a size past the end, nesting deeper than `kMaximumValueNesting`, invalid UTF-8 in a text
// and trailing bytes. Never reads outside the message and never recurses deeper than the nesting
// bound.
//
// `depth` counts the lists and maps around a value: 0 for the message's own values. Every read
// answers false once something is refused; `error()` then says what and where ("... at byte N",
// counted from the first byte of the message), and the reader stays failed.
class FlutterStandardReader {
 public:
  // Reads `message` from `position`, which must be where a value starts; alignment still counts
  // from the message's first byte. The message must outlive the reader and every view it hands out.
  explicit FlutterStandardReader(std::span<const std::uint8_t> message, std::size_t position = 0)
      : bytes_(message), position_(position) {}

  std::size_t position() const { return position_; }
  bool atEnd() const { return position_ == bytes_.size(); }
  // Empty until a read fails.
  const std::string& error() const { return error_; }

  // One raw byte (an envelope's kind).
  bool readByte(std::uint8_t& out) {
    if (position_ >= bytes_.size()) return fail("truncated message");
    out = bytes_[position_++];
    return true;
  }

  // Consumes the next bytes when they are exactly `expected`, and answers whether they were; reads
  // nothing otherwise. For a caller that knows a value by its encoding: bytes that encode a value
  // are that value, and any other encoding of it is still read the usual way.
  bool readIfNext(std::span<const std::uint8_t> expected) {
    if (bytes_.size() - position_ < expected.size() ||
        std::memcmp(bytes_.data() + position_, expected.data(), expected.size()) != 0) {
      return false;
    }
    position_ += expected.size();
    return true;
  }

  // The head of the next value. A list or map head leaves the reader on its first element; read
  // or skip exactly its elements next (`skipContents` skips them), at `depth + 1`.
  bool readItem(FlutterStandardItem& item, int depth);
  // The elements of the list or map whose head `readItem` just read at `depth`.
  bool skipContents(const FlutterStandardItem& container, int depth);
  // The next value, whole, checked as strictly as `readValue` but without building anything.
  bool skipValue(int depth);
  // The next value, whole, as a tree of values; `out` is left null when the value is refused.
  bool readValue(Value& out, int depth);

  // The first value of a method call, which must be text: refused with "a method name that is not
  // text" (no position) when it is another well-formed value.
  bool readMethodName(std::string_view& name);

  // Refuses trailing bytes.
  bool readEnd() { return atEnd() || fail("trailing bytes"); }

  // Refuses the message with `reason` followed by the current position.
  [[gnu::cold]] bool fail(std::string_view reason);
  // Refuses the message with exactly `reason`.
  [[gnu::cold]] bool refuse(std::string reason);

 private:
  template <typename T>
  bool scalar(T& out) {
    if (bytes_.size() - position_ < sizeof(T)) return fail("truncated message");
    std::memcpy(&out, bytes_.data() + position_, sizeof(T));
    position_ += sizeof(T);
    return true;
  }
  bool size(std::size_t& out) {
    std::uint8_t first = 0;
    if (!readByte(first)) return false;
    if (first < 254) {
      out = first;
      return true;
    }
    return longSize(first, out);
  }
  bool longSize(std::uint8_t first, std::size_t& out);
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
  [[gnu::cold]] bool unknownType(std::uint8_t type);
  bool typedList(FlutterStandardItem& item, Value::Kind kind, std::size_t width);
  bool skipValues(std::size_t count, int depth);
  // Puts the value whose head `item` holds into `out`, which is null; a container's elements are
  // read next, into the same `item`.
  // `readItem`, in line where the tree is built.
  [[gnu::always_inline]] inline bool readNextItem(FlutterStandardItem& item, int depth);
  [[gnu::always_inline]] inline bool place(Value& out, FlutterStandardItem& item, int depth);
  bool placeContainer(Value& out, FlutterStandardItem& item, int depth);

  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
  std::string error_;
};

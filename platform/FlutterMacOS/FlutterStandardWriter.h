#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "Value.h"

// Appends values of the standard message codec to one buffer that grows geometrically, byte for
// byte as the value-tree encode writes them (it is built on this writer): integers as int32 when
// they fit, sizes in their shortest form, float64 and typed lists aligned from the buffer's first
// byte, a Date as the float64 of its seconds since the reference date.
class FlutterStandardWriter {
 public:
  FlutterStandardWriter();

  std::size_t size() const { return size_; }
  // The bytes written so far; the writer is left empty.
  std::vector<std::uint8_t> takeBytes();
  // The bytes written so far, valid until the next write.
  std::span<const std::uint8_t> bytes() const { return {bytes_.data(), size_}; }
  // Empties the writer and keeps its room, for writing the next message into it.
  void clear() {
    size_ = 0;
    openListElements_ = kNone;
  }

  void writeByte(std::uint8_t byte) { *extend(1) = byte; }
  // `bytes` as they are, with no type byte or size.
  void writeRaw(std::span<const std::uint8_t> bytes) { append(bytes.data(), bytes.size()); }
  void writeSize(std::size_t count);
  void writeNull();
  void writeBoolean(bool boolean);
  void writeInteger(std::int64_t integer);
  void writeDouble(double number);
  // `text` must be valid UTF-8.
  void writeText(std::string_view text);
  void writeData(std::span<const std::uint8_t> data);
  // The head of a list or map; its `count` elements (pairs: key, value) follow.
  void writeListHead(std::size_t count);
  void writeMapHead(std::size_t count);
  void writeValue(const Value& value);

  // The head of a list whose count is known only once its elements are written; answers the mark
  // to hand to `endListOfUnknownCount` after the last element. One such list may be open at a
  // time, and nothing written inside it may be changed before it ends.
  std::size_t beginListOfUnknownCount();
  // Fills in `count`. When its size takes more than one byte, the elements move up and the padding
  // of the first aligned element of each width is redone, so the bytes end as if the count had
  // been known from the start.
  void endListOfUnknownCount(std::size_t mark, std::size_t count);

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // Room for `count` more bytes at the end, counted as written.
  std::uint8_t* extend(std::size_t count) {
    if (bytes_.size() - size_ < count) grow(count);
    std::uint8_t* at = bytes_.data() + size_;
    size_ += count;
    return at;
  }
  void grow(std::size_t count);
  void append(const void* data, std::size_t count) {
    if (count == 0) return;
    if (bytes_.size() - size_ < count && count >= kLargeAppend) return appendLarge(data, count);
    std::memcpy(extend(count), data, count);
  }
  // Copies `data` into new room without first filling the room with zeros.
  void appendLarge(const void* data, std::size_t count);
  static constexpr std::size_t kLargeAppend = 256;
  void align(std::size_t alignment);
  template <typename T>
  void typedList(std::uint8_t type, const std::vector<T>& list);

  // Storage whose first `size_` bytes are written; it grows by doubling.
  std::vector<std::uint8_t> bytes_;
  std::size_t size_ = 0;
  // While a list of unknown count is open: where its elements start, and where the padding of
  // its first 4-aligned and first 8-aligned element starts.
  std::size_t openListElements_ = kNone;
  std::size_t firstPadding4_ = kNone;
  std::size_t firstPadding8_ = kNone;
};

/*
 * Encodes values into a byte buffer. The count of written bytes, size_, is kept apart from the
 * vector's size, so extend can hand out room and grow the buffer by doubling. Each write appends a
 * type byte, then a size or payload, with float64 values and typed lists padded to their width
 * from the buffer's first byte. A list of unknown count is written with a one-byte size
 * placeholder. endListOfUnknownCount then widens that size in place, shifting the elements and
 * redoing the paddings recorded while the list was open.
 */
#include "FlutterStandardWriter.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "FlutterStandardTypeByte.h"

namespace {

// Bytes a size takes: one below 254, three up to 0xFFFF and five above. For example, 253 takes 1,
// 254 takes 3 and 70000 takes 5.
std::size_t sizeLength(std::size_t count) {
  return count < 254 ? 1 : count <= 0xFFFF ? 3 : 5;
}

// Writes `count` in its shortest form at `out`, which has room for `sizeLength(count)` bytes.
void writeSizeAt(std::uint8_t* out, std::size_t count) {
  // Uses the same thresholds as sizeLength; the marker byte 254 or 255 tells the reader which
  // width follows.
  if (count < 254) {
    out[0] = static_cast<std::uint8_t>(count);
  } else if (count <= 0xFFFF) {
    out[0] = 254;
    auto value = static_cast<std::uint16_t>(count);
    std::memcpy(out + 1, &value, sizeof value);
  } else {
    out[0] = 255;
    auto value = static_cast<std::uint32_t>(count);
    std::memcpy(out + 1, &value, sizeof value);
  }
}

// Padding that brings position up to a multiple of alignment. For example, position 13 with
// alignment 8 gives 3, and position 16 gives 0.
std::size_t paddingAt(std::size_t position, std::size_t alignment) {
  return (alignment - position % alignment) % alignment;
}

}  // namespace

// Most messages are small; room for one saves the first few reallocations.
FlutterStandardWriter::FlutterStandardWriter() : bytes_(64) {}

// Doubles the storage, or grows it just enough when one write needs more. For example, with 64
// bytes and 60 written, 10 more gives 128.
void FlutterStandardWriter::grow(std::size_t count) {
  bytes_.resize(std::max(bytes_.size() * 2, size_ + count));
}

// Trims the zero-filled spare room first, so the insert copies straight into reserved memory.
// Afterwards the vector holds exactly size_ bytes, so the next extend grows it again.
void FlutterStandardWriter::appendLarge(const void* data, std::size_t count) {
  bytes_.resize(size_);
  bytes_.reserve(std::max(bytes_.capacity() * 2, size_ + count));
  const auto* first = static_cast<const std::uint8_t*>(data);
  bytes_.insert(bytes_.end(), first, first + count);
  size_ = bytes_.size();
}

// Trims the spare room so the answer holds only the written bytes, and resets size_ for the next
// message.
std::vector<std::uint8_t> FlutterStandardWriter::takeBytes() {
  bytes_.resize(size_);
  size_ = 0;
  return std::move(bytes_);
}

void FlutterStandardWriter::writeSize(std::size_t count) {
  if (count < 254) {
    writeByte(static_cast<std::uint8_t>(count));
  } else {
    writeSizeAt(extend(sizeLength(count)), count);
  }
}

void FlutterStandardWriter::align(std::size_t alignment) {
  std::size_t at = size_;
  // Only the first padding of each width inside an open list is recorded, at the position where
  // that padding starts. Once it is redone, later elements of that width keep their padding.
  if (openListElements_ != kNone) {
    std::size_t& first = alignment == 8 ? firstPadding8_ : firstPadding4_;
    if (first == kNone) first = at;
  }
  std::size_t padding = paddingAt(at, alignment);
  if (padding != 0) std::memset(extend(padding), 0, padding);
}

void FlutterStandardWriter::writeNull() {
  writeByte(kFlutterStandardNull);
}

void FlutterStandardWriter::writeBoolean(bool boolean) {
  writeByte(boolean ? kFlutterStandardTrue : kFlutterStandardFalse);
}

// Values that fit in int32 take 5 bytes, others take 9 with the int64 type byte. For example,
// 3000000000 takes 9.
void FlutterStandardWriter::writeInteger(std::int64_t integer) {
  if (integer >= std::numeric_limits<std::int32_t>::min() &&
      integer <= std::numeric_limits<std::int32_t>::max()) {
    std::uint8_t* out = extend(5);
    out[0] = kFlutterStandardInt32;
    auto narrow = static_cast<std::int32_t>(integer);
    std::memcpy(out + 1, &narrow, sizeof narrow);
  } else {
    std::uint8_t* out = extend(9);
    out[0] = kFlutterStandardInt64;
    std::memcpy(out + 1, &integer, sizeof integer);
  }
}

void FlutterStandardWriter::writeDouble(double number) {
  writeByte(kFlutterStandardFloat64);
  // The type byte comes first, then padding to 8 from the buffer's first byte. For example, at
  // offset 0 the type byte is followed by 7 zero bytes and the double starts at 8.
  align(8);
  std::memcpy(extend(sizeof number), &number, sizeof number);
}

// Short text writes its type byte, one-byte size and characters with one extend. Empty text skips
// memcpy because its data pointer may be null.
void FlutterStandardWriter::writeText(std::string_view text) {
  if (text.size() < 254) {
    std::uint8_t* out = extend(2 + text.size());
    out[0] = kFlutterStandardString;
    out[1] = static_cast<std::uint8_t>(text.size());
    if (!text.empty()) std::memcpy(out + 2, text.data(), text.size());
    return;
  }
  writeByte(kFlutterStandardString);
  writeSize(text.size());
  append(text.data(), text.size());
}

void FlutterStandardWriter::writeData(std::span<const std::uint8_t> data) {
  writeByte(kFlutterStandardUint8List);
  writeSize(data.size());
  append(data.data(), data.size());
}

void FlutterStandardWriter::writeListHead(std::size_t count) {
  writeByte(kFlutterStandardList);
  writeSize(count);
}

void FlutterStandardWriter::writeMapHead(std::size_t count) {
  writeByte(kFlutterStandardMap);
  writeSize(count);
}

template <typename T>
void FlutterStandardWriter::typedList(std::uint8_t type, const std::vector<T>& list) {
  writeByte(type);
  writeSize(list.size());
  // The padding comes after the size and before the elements, aligned to the element width.
  align(sizeof(T));
  append(list.data(), list.size() * sizeof(T));
}

void FlutterStandardWriter::writeValue(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Null:
      writeNull();
      return;
    case Value::Kind::Boolean:
      writeBoolean(*value.asBoolean());
      return;
    case Value::Kind::Integer:
      writeInteger(*value.asInteger());
      return;
    case Value::Kind::Double:
      writeDouble(*value.asDouble());
      return;
    // A Date is written as a float64, so it reads back as a Double.
    case Value::Kind::Date:
      writeDouble(value.asDate()->timeIntervalSinceReferenceDate);
      return;
    case Value::Kind::String:
      writeText(*value.asString());
      return;
    case Value::Kind::Data:
      writeData(*value.asData());
      return;
    case Value::Kind::Int32List:
      typedList(kFlutterStandardInt32List, *value.asInt32List());
      return;
    case Value::Kind::Int64List:
      typedList(kFlutterStandardInt64List, *value.asInt64List());
      return;
    case Value::Kind::Float32List:
      typedList(kFlutterStandardFloat32List, *value.asFloat32List());
      return;
    case Value::Kind::Float64List:
      typedList(kFlutterStandardFloat64List, *value.asFloat64List());
      return;
    case Value::Kind::Array: {
      const auto& array = *value.asArray();
      writeListHead(array.size());
      for (const auto& element : array) writeValue(element);
      return;
    }
    case Value::Kind::Dictionary: {
      const auto& dictionary = *value.asDictionary();
      writeMapHead(dictionary.size());
      for (const auto& [key, element] : dictionary) {
        writeValue(key);
        writeValue(element);
      }
      return;
    }
  }
}

// Writes the list type byte and a one-byte zero size as a placeholder, then starts recording
// paddings for this list; mark is the placeholder's position.
std::size_t FlutterStandardWriter::beginListOfUnknownCount() {
  writeByte(kFlutterStandardList);
  std::size_t mark = size_;
  writeByte(0);
  openListElements_ = size_;
  firstPadding4_ = kNone;
  firstPadding8_ = kNone;
  return mark;
}

void FlutterStandardWriter::endListOfUnknownCount(std::size_t mark, std::size_t count) {
  const std::size_t elements = mark + 1;
  const std::size_t end = size_;
  openListElements_ = kNone;

  // Cut the elements into runs at the padding of the first aligned element of each width: each
  // run moves by the shift it has, and a padding redone for its new place changes the shift of
  // the runs after it. Once the shift is a multiple of an element's width, the elements of that
  // width keep their padding.
  struct Run {
    std::size_t from, to, shift;
  };
  struct Padding {
    std::size_t at, length;  // where it lands and how long it is
  };
  Run runs[3];
  Padding paddings[2];
  std::size_t runCount = 0;
  std::size_t paddingCount = 0;
  // The elements must move up by the extra size bytes: 2 for a count of 254 to 0xFFFF, 4 above
  // that, and 0 below 254, in which case nothing moves.
  std::size_t shift = sizeLength(count) - 1;
  std::pair<std::size_t, std::size_t> points[2] = {{firstPadding4_, 4}, {firstPadding8_, 8}};
  // Runs go front to back, so the earlier padding point comes first; an unrecorded point holds
  // kNone, the largest value, and sorts last.
  if (points[1].first < points[0].first) std::swap(points[0], points[1]);
  std::size_t from = elements;
  for (auto [at, width] : points) {
    // There is nothing to redo when no element of this width was written, or when the shift keeps
    // its alignment, for example a shift of 4 for width 4.
    if (at == kNone || shift % width == 0) continue;
    std::size_t oldPadding = paddingAt(at, width);
    // For example, a count of 300 gives shift 2. A 4-aligned padding at 10 was 2 bytes and at 12
    // becomes 0. So the run up to 10 moves by 2, the bytes from 12 on stay, and the shift becomes
    // 0.
    std::size_t newPadding = paddingAt(at + shift, width);
    runs[runCount++] = {from, at, shift};
    paddings[paddingCount++] = {at + shift, newPadding};
    from = at + oldPadding;
    // at + oldPadding and at + shift + newPadding are both multiples of width, so the new shift is
    // one too, and later elements of this width stay aligned.
    shift = shift + newPadding - oldPadding;
  }
  runs[runCount++] = {from, end, shift};

  // Adds room for the final shift; in the example above that shift is 0 and the buffer does not
  // grow.
  if (shift != 0) extend(shift);
  // Taken after extend, because extend may reallocate.
  std::uint8_t* base = bytes_.data();
  // Every shift is positive or zero, so moving the last run first overwrites nothing unmoved.
  for (std::size_t run = runCount; run-- > 0;) {
    const Run& r = runs[run];
    if (r.shift != 0 && r.to > r.from)
      std::memmove(base + r.from + r.shift, base + r.from, r.to - r.from);
  }
  // The redone paddings are zeroed, as align writes them.
  for (std::size_t padding = 0; padding < paddingCount; ++padding) {
    std::memset(base + paddings[padding].at, 0, paddings[padding].length);
  }

  // Writes the count over the placeholder and the bytes freed by the first shift. The writer does
  // not check it against the number of elements written.
  writeSizeAt(base + mark, count);
}

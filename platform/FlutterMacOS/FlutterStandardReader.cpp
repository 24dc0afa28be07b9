/*
 * Decodes standard-codec messages in place. readNextItem turns one type byte and what follows it
 * into an item head. place and placeContainer then build that head into a Value tree, or
 * skipValues steps past it without building anything. The checks in scalar, size, raw and align
 * keep each read inside the message, and the first failure is kept in error_ along with its byte
 * position. A container head carries only its count; its elements are read next from the same
 * position, one level deeper, which is how the nesting bound is enforced.
 */
#include "FlutterStandardReader.h"

#include <array>
#include <cstring>

#include "FlutterStandardTypeByte.h"
#include "NSString.h"

namespace {

// Copies a typed list's raw bytes into a vector of T with memcpy, because the bytes may not be
// aligned for T.
template <typename T>
Value typedListValue(const FlutterStandardItem& item) {
  std::vector<T> list(item.count);
  // typedList made bytes exactly count times sizeof(T) long. An empty list skips memcpy, since its
  // vector's data pointer may be null.
  if (item.count != 0) std::memcpy(list.data(), item.bytes.data(), item.bytes.size());
  return Value(std::move(list));
}

}  // namespace

// Keeps only the first failure, with the position where it happened, for example "truncated
// message at byte 12"; a later failure still answers false.
bool FlutterStandardReader::fail(std::string_view reason) {
  if (error_.empty()) {
    error_.reserve(reason.size() + 20);
    error_.append(reason).append(" at byte ").append(std::to_string(position_));
  }
  return false;
}

// Like fail but without a position. It is likewise kept only when no earlier failure is recorded.
bool FlutterStandardReader::refuse(std::string reason) {
  if (error_.empty()) error_ = std::move(reason);
  return false;
}

// A size byte of 254 is followed by a 16-bit count and 255 by a 32-bit one; size calls this only
// for those two.
bool FlutterStandardReader::longSize(std::uint8_t first, std::size_t& out) {
  if (first == 254) {
    std::uint16_t value = 0;
    if (!scalar(value)) return false;
    out = value;
    return true;
  }
  std::uint32_t value = 0;
  if (!scalar(value)) return false;
  out = value;
  return true;
}

bool FlutterStandardReader::unknownType(std::uint8_t type) {
  // Steps back over the type byte just read, so the error points at that byte rather than the one
  // after it.
  --position_;
  return fail("unknown type byte " + std::to_string(type));
}

// Reads a typed list's size, then pads to its element width counted from the message's first byte,
// then takes a view of its elements.
bool FlutterStandardReader::typedList(FlutterStandardItem& item, Value::Kind kind,
                                      std::size_t width) {
  std::size_t count = 0;
  if (!size(count) || !align(width)) return false;
  // Dividing the remaining room by width avoids overflowing count times width. For example, with
  // 10 bytes left and width 8, a count of 2 is refused.
  if ((bytes_.size() - position_) / width < count) return fail("size past the end of the message");
  item.kind = kind;
  item.count = count;
  item.bytes = bytes_.subspan(position_, count * width);
  position_ += count * width;
  return true;
}

bool FlutterStandardReader::readItem(FlutterStandardItem& item, int depth) {
  return readNextItem(item, depth);
}

// Reads one type byte and the fixed part after it. A list or map stops after its count and leaves
// its elements unread.
inline bool FlutterStandardReader::readNextItem(FlutterStandardItem& item, int depth) {
  std::uint8_t type = 0;
  if (!readByte(type)) return false;
  switch (type) {
    case kFlutterStandardNull:
      item.kind = Value::Kind::Null;
      return true;
    case kFlutterStandardTrue:
    case kFlutterStandardFalse:
      item.kind = Value::Kind::Boolean;
      item.boolean = type == kFlutterStandardTrue;
      return true;
    // int32 is widened into the same 64-bit field, so both widths come out as one Integer kind.
    case kFlutterStandardInt32: {
      std::int32_t integer = 0;
      if (!scalar(integer)) return false;
      item.kind = Value::Kind::Integer;
      item.integer = integer;
      return true;
    }
    case kFlutterStandardInt64:
      item.kind = Value::Kind::Integer;
      return scalar(item.integer);
    case kFlutterStandardFloat64:
      item.kind = Value::Kind::Double;
      // The padding to 8 is counted from the message's first byte and is consumed before the eight
      // bytes are read.
      return align(8) && scalar(item.number);
    // Large integers come out as String and are checked like any other text.
    case kFlutterStandardLargeInt:
    case kFlutterStandardString: {
      std::size_t length = 0;
      const std::uint8_t* text = nullptr;
      // raw refuses a length past the end before any view is taken.
      if (!size(length) || !raw(length, text)) return false;
      item.text = std::string_view(reinterpret_cast<const char*>(text), length);
      if (!isValidUTF8(item.text)) return fail("text that is not UTF-8");
      item.kind = Value::Kind::String;
      return true;
    }
    case kFlutterStandardUint8List: {
      std::size_t length = 0;
      const std::uint8_t* data = nullptr;
      if (!size(length) || !raw(length, data)) return false;
      item.kind = Value::Kind::Data;
      item.count = length;
      item.bytes = std::span<const std::uint8_t>(data, length);
      return true;
    }
    case kFlutterStandardInt32List:
      return typedList(item, Value::Kind::Int32List, sizeof(std::int32_t));
    case kFlutterStandardInt64List:
      return typedList(item, Value::Kind::Int64List, sizeof(std::int64_t));
    case kFlutterStandardFloat32List:
      return typedList(item, Value::Kind::Float32List, sizeof(float));
    case kFlutterStandardFloat64List:
      return typedList(item, Value::Kind::Float64List, sizeof(double));
    case kFlutterStandardList:
    case kFlutterStandardMap: {
      // The depth check comes before the size, so a container that nests too deep is refused at
      // the position just after its type byte.
      if (depth >= kMaximumValueNesting) return fail("nesting too deep");
      std::size_t count = 0;
      if (!size(count)) return false;
      // Every element takes at least one byte, every pair at least two.
      std::size_t room = bytes_.size() - position_;
      // A count that cannot fit in the bytes left is refused before placeContainer reserves room
      // for it. For example, a map with 5 bytes left holds at most 2 pairs.
      if ((type == kFlutterStandardMap ? room / 2 : room) < count) {
        return fail("size past the end of the message");
      }
      item.kind = type == kFlutterStandardMap ? Value::Kind::Dictionary : Value::Kind::Array;
      item.count = count;
      return true;
    }
    default:
      return unknownType(type);
  }
}

// Skips nothing for a non-container. A map's count is doubled to cover keys and values, and they
// are read one level deeper.
bool FlutterStandardReader::skipContents(const FlutterStandardItem& container, int depth) {
  if (!container.isContainer()) return true;
  return skipValues(
      container.kind == Value::Kind::Dictionary ? container.count * 2 : container.count, depth + 1);
}

bool FlutterStandardReader::skipValue(int depth) {
  return skipValues(1, depth);
}

// Skips `count` values at `depth` with a list of the values still to skip at each level below, so
// that the call stack stays flat however deep the values nest.
bool FlutterStandardReader::skipValues(std::size_t count, int depth) {
  // A container is refused at `kMaximumValueNesting`, so at most that many levels are ever open.
  std::array<std::size_t, kMaximumValueNesting + 1> pending;
  // pending[level] holds how many values are still to read at that level, where level 0 is the
  // caller's own values.
  std::size_t level = 0;
  pending[0] = count;
  FlutterStandardItem item;
  while (true) {
    // A level with nothing left closes and its parent resumes; when level 0 runs out, all count
    // values have been consumed.
    if (pending[level] == 0) {
      if (level == 0) return true;
      --level;
      continue;
    }
    --pending[level];
    // Each item is read at its own depth, so the nesting bound in readNextItem also keeps level
    // within pending.
    if (!readItem(item, depth + static_cast<int>(level))) return false;
    // Empty containers open no level. For example, a list of 2 holding a map of 1 pushes 2, then
    // pushes 2 for the map's key and value.
    if (item.isContainer() && item.count != 0) {
      pending[++level] = item.kind == Value::Kind::Dictionary ? item.count * 2 : item.count;
    }
  }
}

// Builds the next value in place and answers true only when no failure is recorded, including one
// left by an earlier read.
bool FlutterStandardReader::readValue(Value& out, int depth) {
  // place expects a null out, so out is reset before reading.
  out = Value();
  FlutterStandardItem item;
  // A reader that refused something before stays failed, as it always has.
  if (readNextItem(item, depth) && place(out, item, depth) && error_.empty()) return true;
  // A partly built tree is dropped, so a refused value leaves out null.
  out = Value();
  return false;
}

// Each value is built where it finally lies, in `out` (null on entry) or in its container's
// storage, so that nothing is moved after it is read. One item serves the whole tree: a container
// keeps its own count before its elements reuse it.
inline bool FlutterStandardReader::place(Value& out, FlutterStandardItem& item, int depth) {
  // Scalars overwrite out. Strings, bytes and typed lists are copied out of the message, so the
  // built tree does not depend on it.
  switch (item.kind) {
    case Value::Kind::Null:
    // Null needs nothing because out is already null; readNextItem never yields Date.
    case Value::Kind::Date:
      return true;
    case Value::Kind::Boolean:
      out = Value(item.boolean);
      return true;
    case Value::Kind::Integer:
      out = Value(item.integer);
      return true;
    case Value::Kind::Double:
      out = Value(item.number);
      return true;
    case Value::Kind::String:
      out.emplaceString(item.text);
      return true;
    case Value::Kind::Data:
      out = Value(Value::Data(item.bytes.begin(), item.bytes.end()));
      return true;
    case Value::Kind::Int32List:
      out = typedListValue<std::int32_t>(item);
      return true;
    case Value::Kind::Int64List:
      out = typedListValue<std::int64_t>(item);
      return true;
    case Value::Kind::Float32List:
      out = typedListValue<float>(item);
      return true;
    case Value::Kind::Float64List:
      out = typedListValue<double>(item);
      return true;
    case Value::Kind::Array:
    case Value::Kind::Dictionary:
      return placeContainer(out, item, depth);
  }
  return true;
}

bool FlutterStandardReader::placeContainer(Value& out, FlutterStandardItem& item, int depth) {
  // Copied here because reading the elements overwrites item.count.
  const std::size_t count = item.count;
  // Room for every element up front, so that the references taken below stay valid.
  if (item.kind == Value::Kind::Array) {
    auto& array = out.emplaceArray(count);
    for (std::size_t index = 0; index < count; ++index) {
      Value& element = array.emplace_back();
      // Elements are read one level deeper, so a nested container at the bound is refused by
      // readNextItem.
      if (!readNextItem(item, depth + 1) || !place(element, item, depth + 1)) return false;
    }
    return true;
  }
  auto& dictionary = out.emplaceDictionary(count);
  for (std::size_t index = 0; index < count; ++index) {
    // Keys are full values, read before their values, each at depth + 1.
    auto& [key, element] = dictionary.emplace_back();
    if (!readNextItem(item, depth + 1) || !place(key, item, depth + 1) ||
        !readNextItem(item, depth + 1) || !place(element, item, depth + 1)) {
      return false;
    }
  }
  return true;
}

// Hands out a view of the text, valid while the message lives.
bool FlutterStandardReader::readMethodName(std::string_view& name) {
  FlutterStandardItem item;
  if (!readNextItem(item, 0)) return false;
  if (item.kind == Value::Kind::String) {
    // Field by field: one wide load of the two just written would wait for both stores.
    name = std::string_view(item.text.data(), item.text.size());
    return true;
  }
  // A container's elements are skipped first, so a malformed element is reported with its
  // position. A well-formed value that is not text ends with refuse's exact reason.
  return skipContents(item, 0) && refuse("a method name that is not text");
}

// The in-place reader and the appending writer against the value-tree decode and encode: the same
// values, the same refusals with the same messages, the same bytes.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CodecTestBytes.h"
#include "ConsoleValues.h"
#include "FlutterCodecs.h"
#include "FlutterStandardReader.h"
#include "FlutterStandardWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the raw element bytes of a typed-list item into a vector of T. The vector is sized by
// item.count but the copy uses item.bytes.size(), so the item must hold exactly count times
// sizeof(T) bytes. The zero-count case skips memcpy and returns an empty vector.
template <typename T>
std::vector<T> elementsOf(const FlutterStandardItem& item) {
  std::vector<T> elements(item.count);
  if (item.count != 0) std::memcpy(elements.data(), item.bytes.data(), item.bytes.size());
  return elements;
}

// A value built from item heads alone, without the reader's own tree building.
bool walk(FlutterStandardReader& reader, Value& out, int depth) {
  // For scalar kinds readItem fills the value itself. For a list or map it fills only the head
  // with its count, and the elements that follow in the stream are read by the recursive calls
  // below.
  FlutterStandardItem item;
  // A failed read leaves its reason in reader.error(). Returning false at once carries that reason
  // up the recursion unchanged, so the test can compare it word for word with the tree decode's
  // message.
  if (!reader.readItem(item, depth)) return false;
  switch (item.kind) {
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
      out = Value(item.text);
      return true;
    case Value::Kind::Data:
      out = Value(Value::Data(item.bytes.begin(), item.bytes.end()));
      return true;
    case Value::Kind::Int32List:
      out = Value(elementsOf<std::int32_t>(item));
      return true;
    case Value::Kind::Int64List:
      out = Value(elementsOf<std::int64_t>(item));
      return true;
    case Value::Kind::Float32List:
      out = Value(elementsOf<float>(item));
      return true;
    case Value::Kind::Float64List:
      out = Value(elementsOf<double>(item));
      return true;
    case Value::Kind::Array: {
      // The array is sized to the head's count first, and each slot is then filled in stream
      // order. Each recursive call passes depth + 1, so the reader's nesting check sees the same
      // depths the tree decode does.
      Value::Array array(item.count);
      for (auto& element : array) {
        if (!walk(reader, element, depth + 1)) return false;
      }
      out = Value(std::move(array));
      return true;
    }
    case Value::Kind::Dictionary: {
      // The dictionary starts with count default pairs. Each pair is filled key first and then
      // value, because that is the order the pairs follow in the stream. A failure in either one
      // stops the walk.
      Value::Dictionary dictionary(item.count);
      for (auto& [key, element] : dictionary) {
        if (!walk(reader, key, depth + 1) || !walk(reader, element, depth + 1)) return false;
      }
      out = Value(std::move(dictionary));
      return true;
    }
    // Any other kind, such as null, becomes an empty Value.
    default:
      out = Value();
      return true;
  }
}

// One named message with the exact error text that every decoding path must report for it.
struct MessageCase {
  const char* name;
  Bytes bytes;
  std::string error;  // empty: the bytes decode
};

// Every malformed message of the codec tests, with the reason the decode gives, and well-formed
// ones of every kind.
std::vector<MessageCase> messageCases() {
  // The well-formed rows come first. Each refusal gives the byte offset where decoding stops. Two
  // rows sit on either side of kMaximumValueNesting, so the bound itself is pinned from both
  // sides.
  return {
      {"null", hex("00"), ""},
      {"int32", hex("03 05 00 00 00"), ""},
      {"int64", hex("04 00 00 00 80 00 00 00 00"), ""},
      {"large integer as text", hex("05 03 31 32 33"), ""},
      {"pi", hex("06 00 00 00 00 00 00 00 18 2d 44 54 fb 21 09 40"), ""},
      {"mixed list",
       hex("0c 05 00 07 05 68 65 6c 6c 6f 06 00 00 00 00 00 1f 85 eb 51 b8 1e 09 40 03 2f 00 00 00 "
           "0c 02 03 2a 00 00 00 07 06 6e 65 73 74 65 64"),
       ""},
      {"map with a non-text key", hex("0d 02 07 01 61 03 01 00 00 00 03 02 00 00 00 00"), ""},
      {"typed lists",
       hex("0c 04 08 01 ff 09 01 00 07 00 00 00 0e 01 00 00 00 00 80 3f 0a 00 00 00"), ""},
      {"nesting at the bound", nestedLists(kMaximumValueNesting), ""},
      {"empty", {}, "truncated message at byte 0"},
      {"unknown type byte", hex("0f"), "unknown type byte 15 at byte 0"},
      {"type byte 255", hex("ff"), "unknown type byte 255 at byte 0"},
      {"truncated int32", hex("03 01 00"), "truncated message at byte 1"},
      {"truncated int64", hex("04 01 00 00 00"), "truncated message at byte 1"},
      {"float64 missing its padding", hex("0c 01 06 00"), "truncated message at byte 3"},
      {"truncated float64", hex("06 00 00 00 00 00 00 00 18 2d"), "truncated message at byte 8"},
      {"text size past the end", hex("07 05 61 62"), "size past the end of the message at byte 2"},
      {"two-byte size cut short", hex("07 fe 01"), "truncated message at byte 2"},
      {"four-byte size cut short", hex("07 ff 01 00"), "truncated message at byte 2"},
      {"huge list count", hex("0c ff ff ff ff 7f 00"),
       "size past the end of the message at byte 6"},
      {"huge map count", hex("0d ff ff ff ff 7f 00 00"),
       "size past the end of the message at byte 6"},
      {"map missing its last value", hex("0d 01 00"), "size past the end of the message at byte 2"},
      {"map value cut short inside", hex("0d 01 0c 01 00"), "truncated message at byte 5"},
      {"huge typed list", hex("0b ff ff ff ff 0f 00 00 00"),
       "size past the end of the message at byte 8"},
      {"int32 list shorter than its count", hex("09 02 00 00 01 00 00 00"),
       "size past the end of the message at byte 4"},
      {"text that is not UTF-8", hex("07 01 ff"), "text that is not UTF-8 at byte 3"},
      {"overlong UTF-8", hex("07 02 c0 80"), "text that is not UTF-8 at byte 4"},
      {"UTF-8 surrogate", hex("07 03 ed a0 80"), "text that is not UTF-8 at byte 5"},
      {"cut-off UTF-8 sequence", hex("07 01 c3"), "text that is not UTF-8 at byte 3"},
      {"large integer that is not UTF-8", hex("05 02 c3 28"), "text that is not UTF-8 at byte 4"},
      {"trailing bytes", hex("00 00"), "trailing bytes at byte 1"},
      {"nesting past the bound", nestedLists(kMaximumValueNesting + 1),
       "nesting too deep at byte 1025"},
      {"a map nesting past the bound in a key",
       [] {
         // A one-entry map whose key is lists nested to the bound. The map's own level counts
         // toward the key's depth, so this is refused at the same offset as the plain row that
         // nests one level past the bound.
         Bytes bytes = hex("0d 01");
         Bytes deep = nestedLists(kMaximumValueNesting);
         bytes.insert(bytes.end(), deep.begin(), deep.end());
         // A value for the map, written as in the "null" row. Without it the message would end
         // after the key and be refused for length rather than depth.
         bytes.push_back(0x00);
         return bytes;
       }(),
       "nesting too deep at byte 1025"},
  };
}

// Each row goes through three decoders: the tree decode, the reader skipping the value, and the
// reader walked item by item. All three must agree on success and on the error text.
TEST(StandardReader, DecodesAndRefusesExactlyAsTheTreeDecode) {
  for (const auto& row : messageCases()) {
    auto tree = FlutterStandardMessageCodec::decode(row.bytes);
    EXPECT_EQ(tree.error, row.error) << row.name;

    FlutterStandardReader skipping(row.bytes);
    // readEnd refuses any bytes left after the value, as the "trailing bytes" row shows. Because
    // of &&, readEnd is not reached when skipValue fails, so error() still holds the skip's own
    // reason.
    bool skipped = skipping.skipValue(0) && skipping.readEnd();
    EXPECT_EQ(skipped, row.error.empty()) << row.name;
    EXPECT_EQ(skipping.error(), row.error) << row.name;

    FlutterStandardReader walking(row.bytes);
    Value walked;
    bool read = walk(walking, walked, 0) && walking.readEnd();
    EXPECT_EQ(read, row.error.empty()) << row.name;
    EXPECT_EQ(walking.error(), row.error) << row.name;
    // The decoded values are compared only when both decodes succeeded, since tree.value holds
    // nothing after a refusal.
    if (tree && read) {
      EXPECT_EQ(walked, *tree.value) << row.name;
    }
  }
}

// A method call is a name followed by exactly one argument value. A bare null stands for "no
// arguments".
TEST(StandardReader, ReadsACallInPlaceAsTheTreeDecodeDoes) {
  const std::vector<MessageCase> calls = {
      {"call with a map", hex("07 01 6d 0d 01 07 01 6b 01"), ""},
      {"call without arguments", hex("07 01 61 00"), ""},
      {"empty", {}, "truncated message at byte 0"},
      {"method name that is not text", hex("03 01 00 00 00 00"), "a method name that is not text"},
      {"null method name", hex("00 00"), "a method name that is not text"},
      {"list method name broken inside", hex("0c 01 0f 00"), "unknown type byte 15 at byte 2"},
      {"missing arguments", hex("07 01 61"), "truncated message at byte 3"},
      {"trailing bytes after the arguments", hex("07 01 61 00 00"), "trailing bytes at byte 4"},
      {"truncated name", hex("07 05 61"), "size past the end of the message at byte 2"},
      {"argument key not UTF-8", hex("07 01 61 0d 01 07 01 ff 00"),
       "text that is not UTF-8 at byte 8"},
  };
  for (const auto& row : calls) {
    auto tree = FlutterStandardMethodCodec::decodeMethodCall(row.bytes);
    EXPECT_EQ(tree.error, row.error) << row.name;

    FlutterStandardReader reader(row.bytes);
    std::string_view method;
    // A name head that parses but is not text gets the fixed message "a method name that is not
    // text". A name head that is malformed inside, as in the broken list row, reports the reader's
    // positional error instead.
    bool read = reader.readMethodName(method) && reader.skipValue(0) && reader.readEnd();
    EXPECT_EQ(read, row.error.empty()) << row.name;
    EXPECT_EQ(reader.error(), row.error) << row.name;
    if (tree && read) {
      // method is a view into row.bytes, so it is compared while row is still alive.
      EXPECT_EQ(method, tree.value->method()) << row.name;
    }
  }
}

TEST(StandardReader, ReadsAMapKeyByKeyWithViewsIntoTheMessage) {
  Bytes message = FlutterStandardMethodCodec::encodeMethodCall(FlutterMethodCall(
      "query", Value(Value::Dictionary{{Value("skipped"), Value(Value::Array{Value(1.5)})},
                                       {Value("sql"), Value("SELECT 1")},
                                       {Value("blob"), Value(Value::Data{9, 8})}})));
  FlutterStandardReader reader(message);
  std::string_view method;
  ASSERT_TRUE(reader.readMethodName(method));
  EXPECT_EQ(method, "query");
  FlutterStandardItem map;
  // readItem on a map yields only its head, with kind and count. The three pairs follow in the
  // stream, and each is read at depth 1 under the map.
  ASSERT_TRUE(reader.readItem(map, 0));
  ASSERT_EQ(map.kind, Value::Kind::Dictionary);
  ASSERT_EQ(map.count, 3u);

  FlutterStandardItem key;
  FlutterStandardItem value;
  // The first key is read and then its value, a list, is skipped whole. The next readItem
  // therefore lands on the second key.
  ASSERT_TRUE(reader.readItem(key, 1) && reader.skipValue(1));
  EXPECT_EQ(key.text, "skipped");
  ASSERT_TRUE(reader.readItem(key, 1) && reader.readItem(value, 1));
  EXPECT_EQ(value.text, "SELECT 1");
  // These two checks show that value.text points inside message's own buffer rather than into a
  // copy. Such views stay valid only while message is alive and unchanged.
  EXPECT_GE(value.text.data(), reinterpret_cast<const char*>(message.data()));
  EXPECT_LT(value.text.data(), reinterpret_cast<const char*>(message.data() + message.size()));
  ASSERT_TRUE(reader.readItem(key, 1) && reader.readItem(value, 1));
  EXPECT_EQ(value.kind, Value::Kind::Data);
  EXPECT_EQ(Bytes(value.bytes.begin(), value.bytes.end()), (Bytes{9, 8}));
  // After the third pair nothing is left, so readEnd succeeds.
  EXPECT_TRUE(reader.readEnd());
}

TEST(StandardReader, SkipsAnyDepthOfNestingWithoutRecursing) {
  // Far deeper than the bound: refused where the bound is crossed, with a flat call stack.
  Bytes deep = nestedLists(200000);
  FlutterStandardReader reader(deep);
  // The refusal carries the same offset as the past-the-bound row. Skipping stops at the first
  // level beyond the bound, however many levels follow.
  EXPECT_FALSE(reader.skipValue(0));
  EXPECT_EQ(reader.error(), "nesting too deep at byte 1025");

  // Skipping inside a map counts the map's level too.
  Bytes inMap = hex("0d 01 07 01 6b");
  // The map's value nests one level less than the bound. Adding the map's own level brings the
  // total exactly to the bound, so both the reader and the tree decode accept it.
  Bytes atBound = nestedLists(kMaximumValueNesting - 1);
  inMap.insert(inMap.end(), atBound.begin(), atBound.end());
  FlutterStandardReader accepted(inMap);
  EXPECT_TRUE(accepted.skipValue(0) && accepted.readEnd()) << accepted.error();
  EXPECT_TRUE(FlutterStandardMessageCodec::decode(inMap));
}

// A list of `count` elements cycling through kinds that carry padding (float64, typed lists of
// width 4 and 8) and kinds that do not, after `lead` bytes that shift every alignment.
struct ListShape {
  // Length of the leading text element. It moves the offset of everything after it and so changes
  // where padding falls.
  std::size_t lead;
  // Number of elements written into the list of unknown count.
  std::size_t count;
  // Selects the element kinds through elementFor.
  int pattern;
};

// Elements depend only on index and pattern. The same sequence goes into the writer and into the
// expected tree.
Value elementFor(std::size_t index, int pattern) {
  switch (pattern) {
    case 0:  // no padding at all
      return index % 2 == 0 ? Value(static_cast<std::int64_t>(index)) : Value("t");
    case 1:  // doubles only
      return Value(static_cast<double>(index) + 0.5);
    case 2:  // a 4-aligned list first, then doubles
      return index == 0 ? Value(Value::Float32List{1.5f}) : Value(static_cast<double>(index));
    // Covers pattern 3 and every higher value.
    default:  // rows as a query gives them: an integer, a text, a double
      return Value(Value::Array{Value(static_cast<std::int64_t>(index)),
                                Value("item " + std::to_string(index)),
                                Value(static_cast<double>(index) * 0.25)});
  }
}

// The counts sit on either side of the standard codec's size widths. 253 and 254 straddle the
// one-byte form, and 65535 and 65536 straddle the two-byte form. Leads of 0 to 7 cover every
// alignment modulo 8.
TEST(StandardWriter, AListOfUnknownCountEndsAsIfTheCountWereKnown) {
  std::vector<ListShape> shapes;
  for (std::size_t lead = 0; lead < 8; ++lead) {
    for (std::size_t count : {0, 1, 253, 254, 300}) {
      for (int pattern = 0; pattern < 4; ++pattern) shapes.push_back({lead, count, pattern});
    }
  }
  for (int pattern = 0; pattern < 4; ++pattern) {
    shapes.push_back({3, 65535, pattern});
    shapes.push_back({5, 65536, pattern});
  }
  for (const auto& shape : shapes) {
    std::string lead(shape.lead, 'p');
    Value::Array elements;
    FlutterStandardWriter writer;
    // The outer list always has two elements: the lead text, then the list whose count is not
    // known while its elements are written.
    writer.writeListHead(2);
    writer.writeText(lead);
    // The returned mark is handed back to endListOfUnknownCount together with the final count. The
    // comparison below requires the result to equal a one-shot encode. That includes the padding
    // of doubles and typed lists, whose offsets depend on both the lead and the width the count
    // takes.
    std::size_t mark = writer.beginListOfUnknownCount();
    for (std::size_t index = 0; index < shape.count; ++index) {
      elements.push_back(elementFor(index, shape.pattern));
      writer.writeValue(elements.back());
    }
    writer.endListOfUnknownCount(mark, shape.count);
    Value whole(Value::Array{Value(lead), Value(std::move(elements))});
    // The expected bytes come from encoding the same tree in one pass.
    EXPECT_TRUE(writer.takeBytes() == FlutterStandardMessageCodec::encode(whole))
        << "lead " << shape.lead << ", count " << shape.count << ", pattern " << shape.pattern;
  }
}

}  // namespace

// The standard message and method codecs against exact byte vectors and malformed input.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CodecTestBytes.h"
#include "ConsoleValues.h"
#include "FlutterCodecs.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Renders a value through the console's JSON form, for failure messages.
std::string show(const Value& value) {
  return consoleJSONFromValue(value).dump();
}

struct VectorCase {
  const char* name;
  Value value;
  // Hex digits, with spaces allowed for readability.
  std::string bytes;
};

Value stringOfLength(std::size_t length) {
  return Value(std::string(length, 'x'));
}

// The hex for a text value: the given type and size prefix, then one "78" per character, the hex
// byte of 'x'.
std::string stringBytes(const std::string& sizePrefix, std::size_t length) {
  std::string digits = sizePrefix;
  for (std::size_t i = 0; i < length; ++i) digits += "78";
  return digits;
}

// Each case is checked both ways: encoding gives the exact bytes, and decoding those bytes gives
// back an equal value. Integers that fit 32 bits use the int32 form, so 1 << 31 moves to int64.
// Doubles and typed lists are padded so their payload sits at a multiple of the element size
// counted from the start of the message; the odd-offset case shows this. Text sizes count UTF-8
// bytes, and the size prefix grows at 254 and at 65536, as the case names state.
TEST(StandardMessageCodec, EncodesAndDecodesExactVectors) {
  const std::vector<VectorCase> cases = {
      {"null", Value(), "00"},
      {"true", Value(true), "01"},
      {"false", Value(false), "02"},
      {"small integer as int32", Value(5), "03 05 00 00 00"},
      {"negative int32", Value(-1), "03 ff ff ff ff"},
      {"int32 minimum", Value(std::numeric_limits<std::int32_t>::min()), "03 00 00 00 80"},
      {"just past int32 as int64", Value(std::int64_t{1} << 31), "04 00 00 00 80 00 00 00 00"},
      {"int64 minimum", Value(std::numeric_limits<std::int64_t>::min()),
       "04 00 00 00 00 00 00 00 80"},
      {"hello world", Value("hello world"), "07 0b 68 65 6c 6c 6f 20 77 6f 72 6c 64"},
      {"pi at offset 0", Value(3.141592653589793),
       "06 00 00 00 00 00 00 00 18 2d 44 54 fb 21 09 40"},
      {"mixed list",
       Value(Value::Array{Value(), Value("hello"), Value(3.14), Value(47),
                          Value(Value::Array{Value(42), Value("nested")})}),
       "0c 05 00 07 05 68 65 6c 6c 6f 06 00 00 00 00 00 1f 85 eb 51 b8 1e 09 40 03 2f 00 00 00 "
       "0c 02 03 2a 00 00 00 07 06 6e 65 73 74 65 64"},
      {"double aligned at an odd offset", Value(Value::Array{Value("a"), Value(1.5)}),
       "0c 02 07 01 61 06 00 00 00 00 00 00 00 00 f8 3f"},
      {"map with a non-text key",
       Value(Value::Dictionary{{Value("a"), Value(1)}, {Value(2), Value()}}),
       "0d 02 07 01 61 03 01 00 00 00 03 02 00 00 00 00"},
      {"uint8 list", Value(Value::Data{1, 2, 255}), "08 03 01 02 ff"},
      {"int32 list padded to 4", Value(Value::Int32List{1, -2}),
       "09 02 00 00 01 00 00 00 fe ff ff ff"},
      {"empty int64 list still padded", Value(Value::Int64List{}), "0a 00 00 00 00 00 00 00"},
      {"int64 list", Value(Value::Int64List{7}), "0a 01 00 00 00 00 00 00 07 00 00 00 00 00 00 00"},
      {"float32 list", Value(Value::Float32List{1.0f}), "0e 01 00 00 00 00 80 3f"},
      {"float64 list", Value(Value::Float64List{1.5}),
       "0b 01 00 00 00 00 00 00 00 00 00 00 00 00 f8 3f"},
      {"text of 253 bytes, one size byte", stringOfLength(253), stringBytes("07 fd", 253)},
      {"text of 254 bytes, two size bytes", stringOfLength(254), stringBytes("07 fe fe 00", 254)},
      {"text of 65535 bytes", stringOfLength(65535), stringBytes("07 fe ff ff", 65535)},
      {"text of 65536 bytes, four size bytes", stringOfLength(65536),
       stringBytes("07 ff 00 00 01 00", 65536)},
      {"non-ASCII text counts bytes", Value("\xc3\xa9"), "07 02 c3 a9"},
  };
  for (const auto& row : cases) {
    Bytes expected = hex(row.bytes);
    EXPECT_EQ(FlutterStandardMessageCodec::encode(row.value), expected) << row.name;
    auto decoded = FlutterStandardMessageCodec::decode(expected);
    ASSERT_TRUE(decoded) << row.name << ": " << decoded.error;
    EXPECT_EQ(*decoded.value, row.value) << row.name;
  }
}

// As the test name states, this large-integer form decodes into a text value holding its digits.
TEST(StandardMessageCodec, DecodesLargeIntegersAsText) {
  auto decoded = FlutterStandardMessageCodec::decode(hex("05 03 31 32 33"));
  ASSERT_TRUE(decoded) << decoded.error;
  EXPECT_EQ(*decoded.value, Value("123"));
}

// Both integer widths of 7 decode to equal values, and asInteger answers for the narrow one.
TEST(StandardMessageCodec, DecodesBothIntegerWidthsAsOneKind) {
  auto narrow = FlutterStandardMessageCodec::decode(hex("03 07 00 00 00"));
  auto wide = FlutterStandardMessageCodec::decode(hex("04 07 00 00 00 00 00 00 00"));
  ASSERT_TRUE(narrow && wide);
  EXPECT_EQ(*narrow.value, *wide.value);
  EXPECT_NE(narrow.value->asInteger(), nullptr);
}

// Each input must fail with a non-empty error. Besides truncation at every kind of field, the
// cases cover counts larger than the bytes that remain, invalid UTF-8 (overlong, surrogate, cut
// off), trailing bytes after one complete value, and nesting one past the bound.
TEST(StandardMessageCodec, RefusesMalformedInput) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"unknown type byte", hex("0f")},
      {"type byte 255", hex("ff")},
      {"truncated int32", hex("03 01 00")},
      {"truncated int64", hex("04 01 00 00 00")},
      {"float64 missing its padding", hex("0c 01 06 00")},
      {"truncated float64", hex("06 00 00 00 00 00 00 00 18 2d")},
      {"text size past the end", hex("07 05 61 62")},
      {"two-byte size cut short", hex("07 fe 01")},
      {"four-byte size cut short", hex("07 ff 01 00")},
      {"huge list count", hex("0c ff ff ff ff 7f 00")},
      {"huge map count", hex("0d ff ff ff ff 7f 00 00")},
      {"map missing its last value", hex("0d 01 00")},
      {"huge typed list", hex("0b ff ff ff ff 0f 00 00 00")},
      {"int32 list shorter than its count", hex("09 02 00 00 01 00 00 00")},
      {"text that is not UTF-8", hex("07 01 ff")},
      {"overlong UTF-8", hex("07 02 c0 80")},
      {"UTF-8 surrogate", hex("07 03 ed a0 80")},
      {"cut-off UTF-8 sequence", hex("07 01 c3")},
      {"trailing bytes", hex("00 00")},
      {"nesting past the bound", nestedLists(kMaximumValueNesting + 1)},
  };
  for (const auto& row : cases) {
    auto decoded = FlutterStandardMessageCodec::decode(row.bytes);
    // The streamed message is evaluated only when the expectation fails, so decoded.value is
    // dereferenced only after a decode that succeeded.
    EXPECT_FALSE(decoded) << row.name << " decoded as " << show(*decoded.value);
    EXPECT_FALSE(decoded.error.empty()) << row.name;
  }
  // Exactly kMaximumValueNesting lists still decode.
  EXPECT_TRUE(FlutterStandardMessageCodec::decode(nestedLists(kMaximumValueNesting)))
      << "nesting at the bound is accepted";
}

// A map holding every kind, with integer and list keys, must round-trip. The copy behind one
// leading true moves every padded item to a different offset.
TEST(StandardMessageCodec, RoundTripsEveryKindInsideContainers) {
  Value everything(Value::Dictionary{
      {Value("null"), Value()},
      {Value("booleans"), Value(Value::Array{Value(true), Value(false)})},
      {Value("integers"), Value(Value::Array{Value(0), Value(-7), Value(std::int64_t{1} << 40)})},
      {Value("doubles"), Value(Value::Array{Value(0.5), Value(-0.0), Value(1e300)})},
      {Value("text"), Value("h\xc3\xa9llo")},
      {Value(3), Value(Value::Data{0, 1, 2})},
      {Value(Value::Array{Value("list key")}), Value(Value::Int32List{1, 2, 3})},
      {Value("int64s"), Value(Value::Int64List{-1, 1})},
      {Value("float32s"), Value(Value::Float32List{0.25f})},
      {Value("float64s"), Value(Value::Float64List{0.125, 8})},
      {Value("empty map"), Value(Value::Dictionary{})},
  });
  // One leading byte shifts every alignment by one.
  Value shifted(Value::Array{Value(true), everything});
  for (const Value* value : {&everything, &shifted}) {
    auto bytes = FlutterStandardMessageCodec::encode(*value);
    auto decoded = FlutterStandardMessageCodec::decode(bytes);
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_EQ(*decoded.value, *value);
  }
}

TEST(StandardMethodCodec, EncodesCallsAndEnvelopes) {
  FlutterMethodCall call("setLauncherIcon",
                         Value(Value::Dictionary{{Value("useLightIcon"), Value(true)}}));
  // A call is the method name as text followed by the arguments as one value.
  Bytes encodedCall = FlutterStandardMethodCodec::encodeMethodCall(call);
  EXPECT_EQ(encodedCall, hex("07 0f 73 65 74 4c 61 75 6e 63 68 65 72 49 63 6f 6e "
                             "0d 01 07 0c 75 73 65 4c 69 67 68 74 49 63 6f 6e 01"));
  auto decodedCall = FlutterStandardMethodCodec::decodeMethodCall(encodedCall);
  ASSERT_TRUE(decodedCall) << decodedCall.error;
  EXPECT_EQ(*decodedCall.value, call);

  EXPECT_EQ(FlutterStandardMethodCodec::encodeMethodCall(FlutterMethodCall("a", Value())),
            hex("07 01 61 00"));
  EXPECT_EQ(FlutterStandardMethodCodec::encodeSuccessEnvelope(Value(true)), hex("00 01"));
  // An error with no message and no details writes the code followed by two nulls.
  EXPECT_EQ(FlutterStandardMethodCodec::encodeErrorEnvelope(
                FlutterError::errorWithCode("errorCode", std::nullopt)),
            hex("01 07 09 65 72 72 6f 72 43 6f 64 65 00 00"));
}

TEST(StandardMethodCodec, DecodesEnvelopes) {
  // The double's padding is counted from the first byte of the envelope, so the envelope kind byte
  // is part of the alignment.
  auto success =
      FlutterStandardMethodCodec::decodeEnvelope(hex("00 06 00 00 00 00 00 00 "
                                                     "00 00 00 00 00 00 f8 3f"));
  ASSERT_TRUE(success) << success.error;
  EXPECT_EQ(std::get<Value>(*success.value), Value(1.5)) << "alignment counts from byte 0";

  auto error =
      FlutterStandardMethodCodec::decodeEnvelope(hex("01 07 09 65 72 72 6f 72 43 6f 64 65 00 00"));
  ASSERT_TRUE(error) << error.error;
  EXPECT_EQ(std::get<FlutterError>(*error.value),
            FlutterError::errorWithCode("errorCode", std::nullopt));

  // An error may carry a text value after its details, and it still decodes and compares equal to
  // the error built without it.
  auto withTrace = FlutterStandardMethodCodec::decodeEnvelope(
      hex("01 07 01 45 07 01 6d 03 01 00 00 00 07 05 74 72 61 63 65"));
  ASSERT_TRUE(withTrace) << withTrace.error;
  EXPECT_EQ(std::get<FlutterError>(*withTrace.value),
            FlutterError::errorWithCode("E", "m", Value(1)));
}

// A call must be a text name followed by exactly one value. An envelope is kind 0 with exactly one
// value, or kind 1 with a text code, a text or null message, and details, then nothing after a
// possible trace.
TEST(StandardMethodCodec, RefusesMalformedCallsAndEnvelopes) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const std::vector<Case> calls = {
      {"empty", {}},
      {"method name that is not text", hex("03 01 00 00 00 00")},
      {"null method name", hex("00 00")},
      {"missing arguments", hex("07 01 61")},
      {"trailing bytes after the arguments", hex("07 01 61 00 00")},
      {"truncated name", hex("07 05 61")},
  };
  for (const auto& row : calls) {
    EXPECT_FALSE(FlutterStandardMethodCodec::decodeMethodCall(row.bytes)) << row.name;
  }
  const std::vector<Case> envelopes = {
      {"empty", {}},
      {"unknown envelope kind", hex("02 00")},
      {"success without a value", hex("00")},
      {"success with trailing bytes", hex("00 00 00")},
      {"error code that is not text", hex("01 03 01 00 00 00 00 00")},
      {"error message that is a number", hex("01 07 01 45 03 01 00 00 00 00")},
      {"error without details", hex("01 07 01 45 00")},
      {"error with bytes after the stack trace", hex("01 07 01 45 00 00 00 00")},
  };
  for (const auto& row : envelopes) {
    EXPECT_FALSE(FlutterStandardMethodCodec::decodeEnvelope(row.bytes)) << row.name;
  }
}

}  // namespace

// Writing property lists and reading them back: every value a property list can carry comes back
// exactly, the file keeps the platform's layout, and values it cannot carry are refused before
// anything is written.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PropertyList.h"

namespace {

// Seconds from the reference date (2001-01-01T00:00:00Z) to midnight UTC starting the given
// January 1st, counted with the Gregorian calendar's leap years.
double newYear(int year) {
  // Counts the Gregorian leap years among years 1 to y-1 (divisible by 4, not by 100 unless by
  // 400). For example, leapDaysBefore(2001) = 500 - 20 + 5 = 485, and leapDaysBefore(2024) = 505 -
  // 20 + 5 = 490.
  auto leapDaysBefore = [](long y) { return (y - 1) / 4 - (y - 1) / 100 + (y - 1) / 400; };
  // Tracing 2024: 23 * 365 + 490 - 485 = 8400 days. For year 1: -2000 * 365 + 0 - 485 = -730485
  // days, negative because it lies before the reference date.
  long days = (year - 2001L) * 365 + leapDaysBefore(year) - leapDaysBefore(2001);
  // Every day is taken as 86,400 seconds, with no leap seconds.
  return static_cast<double>(days) * 86400.0;
}

// Wraps innermost in `levels` one-element arrays; zero levels returns it unchanged. If innermost
// is itself an array, it counts as one more level, which is why the "last empty" cases pass
// kMaximumValueNesting - 1.
Value nestedArrays(int levels, Value innermost) {
  for (int level = 0; level < levels; ++level) innermost = Value(Value::Array{innermost});
  return innermost;
}

// The same as nestedArrays, but each level is a one-entry dictionary under the key "k".
Value nestedDictionaries(int levels, Value innermost) {
  for (int level = 0; level < levels; ++level) {
    innermost = Value(Value::Dictionary{{Value("k"), innermost}});
  }
  return innermost;
}

struct RoundTripCase {
  const char* name;
  Value value;
};

TEST(PropertyListRoundTrip, EveryStoredValueComesBackExactly) {
  constexpr auto kLargest = std::numeric_limits<std::int64_t>::max();
  constexpr auto kSmallest = std::numeric_limits<std::int64_t>::min();
  // The date rows stay inside years 1 to 9999: newYear(10000) - 1 is the last second of 9999. The
  // leap-day row is newYear(2024) plus 59 days (31 for January and 28 for February) plus 3723 s,
  // which is 2024-02-29T01:02:03Z.
  const std::vector<RoundTripCase> cases = {
      {"true", true},
      {"false", false},
      {"zero", 0},
      {"the largest integer", kLargest},
      {"the smallest integer", kSmallest},
      {"a negative integer", -5},
      {"the real 0.1", 0.1},
      {"the real 1e-310 (subnormal)", 1e-310},
      {"the smallest subnormal", std::numeric_limits<double>::denorm_min()},
      {"the largest real", std::numeric_limits<double>::max()},
      {"a third", 1.0 / 3.0},
      {"a whole real stays a real", 2.0},
      {"a real past the integers", 1e300},
      {"infinity", std::numeric_limits<double>::infinity()},
      {"minus infinity", -std::numeric_limits<double>::infinity()},
      {"the reference date", Date{0}},
      {"0001-01-01T00:00:00Z", Date{newYear(1)}},
      {"1920-01-01T00:00:00Z", Date{newYear(1920)}},
      {"2100-01-01T00:00:00Z", Date{newYear(2100)}},
      {"4000-01-01T00:00:00Z", Date{newYear(4000)}},
      {"9999-12-31T23:59:59Z", Date{newYear(10000) - 1}},
      {"a second before the reference date", Date{-1}},
      {"a leap day", Date{newYear(2024) + (31 + 28) * 86400.0 + 3723}},
      {"empty text", ""},
      {"text XML must escape", "a < b && c > d ]]> \"quoted\" 'single'"},
      {"carriage returns and line ends", "one\rtwo\r\nthree\nfour\tfive"},
      {"white space only", " \n\t "},
      {"text beyond ASCII", "gr\xC3\xBC\xC3\x9F \xE2\x9C\x93 \xF0\x9F\x98\x80 \xC2\x85\x7F"},
      {"empty data", Value::Data{}},
      {"data", Value::Data{0, 1, 2, 253, 254, 255}},
      {"long data in many lines", Value::Data(1000, 0xA5)},
      {"long data deep down", nestedArrays(12, Value::Data(300, 7))},
      {"empty array", Value::Array{}},
      {"empty dictionary", Value::Dictionary{}},
      {"a dictionary keeps its order",
       Value::Dictionary{{"zebra", 1}, {"apple", 2}, {"", 3}, {"<&>\r", 4}}},
      {"every kind in one dictionary",
       Value::Dictionary{{"UseLightIcon", true},
                         {"Name", "Quorvel"},
                         {"Count", -7},
                         {"Ratio", 0.5},
                         {"When", Date{newYear(2100)}},
                         {"Bytes", Value::Data{0xFF}},
                         {"List", Value::Array{1, "two", Value::Array{}}},
                         {"Map", Value::Dictionary{{"inner", false}}}}},
      {"512 levels of arrays", nestedArrays(kMaximumValueNesting, true)},
      {"512 levels of dictionaries", nestedDictionaries(kMaximumValueNesting, "bottom")},
      {"512 levels, the last empty", nestedArrays(kMaximumValueNesting - 1, Value::Array{})},
  };
  // Each value is written, read, compared, and then written again. The second text must equal the
  // first byte for byte, so the writer's output is a fixed point of reading and rewriting.
  for (const auto& row : cases) {
    auto written = xmlFromPropertyList(row.value);
    ASSERT_TRUE(written.has_value()) << row.name;
    auto read = propertyListFromXML(*written);
    // The written text is printed on failure, to show what the reader refused or changed.
    ASSERT_TRUE(read.has_value()) << row.name << "\n" << *written;
    EXPECT_EQ(*read, row.value) << row.name << "\n" << *written;
    EXPECT_EQ(xmlFromPropertyList(*read), written) << row.name << ": a rewrite changes no byte";
  }
}

// NaN never compares equal, even to itself, so the test checks for a real with isnan instead of
// EXPECT_EQ. The writer is expected to accept NaN, since its result is dereferenced without a
// check.
TEST(PropertyListRoundTrip, NotANumberStaysNotANumber) {
  auto read = propertyListFromXML(*xmlFromPropertyList(std::numeric_limits<double>::quiet_NaN()));
  ASSERT_TRUE(read.has_value());
  ASSERT_NE(read->asDouble(), nullptr);
  EXPECT_TRUE(std::isnan(*read->asDouble()));
}

// Typed lists come back as plain arrays of integers or reals. Fractional dates round down to the
// whole second: 1.75 becomes 1, and -0.25 becomes -1, not 0.
TEST(PropertyListRoundTrip, TypedListsAndFractionalDatesBecomeWhatTheFormatHolds) {
  auto read = [](const Value& value) { return propertyListFromXML(*xmlFromPropertyList(value)); };
  EXPECT_EQ(read(Value::Int32List{1, -2}), Value(Value::Array{1, -2}));
  // kMaximumValueNesting is only the number 512 here, stored as a list element.
  EXPECT_EQ(read(Value::Int64List{kMaximumValueNesting}), Value(Value::Array{512}));
  EXPECT_EQ(read(Value::Float32List{0.5f}), Value(Value::Array{0.5}));
  EXPECT_EQ(read(Value::Float64List{}), Value(Value::Array{}));
  EXPECT_EQ(read(Date{1.75}), Value(Date{1})) << "to the whole second below";
  EXPECT_EQ(read(Date{-0.25}), Value(Date{-1}));
}

// Pins the exact bytes: a tab per level of depth, self-closing empty containers, and base64 data
// indented at its element's depth. The 60 bytes of data encode to 80 characters, split into a line
// of 68 and a line of 12. The real 0.1 is written as "0.1", and Date{0} as the reference date.
TEST(PropertyListRoundTrip, WritesThePlatformLayout) {
  const Value value = Value::Dictionary{
      {"UseLightIcon", true},
      {"Name", "a & b"},
      {"Bytes", Value::Data(60, 1)},
      {"List", Value::Array{Value::Array{}, Value::Dictionary{}, 0.1, Date{0}}},
  };
  EXPECT_EQ(*xmlFromPropertyList(value),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n"
            "<dict>\n"
            "\t<key>UseLightIcon</key>\n"
            "\t<true/>\n"
            "\t<key>Name</key>\n"
            "\t<string>a &amp; b</string>\n"
            "\t<key>Bytes</key>\n"
            "\t<data>\n"
            "\tAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEB\n"
            "\tAQEBAQEBAQEB\n"
            "\t</data>\n"
            "\t<key>List</key>\n"
            "\t<array>\n"
            "\t\t<array/>\n"
            "\t\t<dict/>\n"
            "\t\t<real>0.1</real>\n"
            "\t\t<date>2001-01-01T00:00:00Z</date>\n"
            "\t</array>\n"
            "</dict>\n"
            "</plist>\n");
}

// The writer must refuse these cases before it produces any text. At the nesting bound, an
// innermost empty array or typed list counts as a level: kMaximumValueNesting arrays around one is
// 513 levels and is refused.
TEST(PropertyListRoundTrip, RefusesValuesThatCannotBeWrittenExactly) {
  const std::vector<RoundTripCase> cases = {
      {"null", Value()},
      {"null in a list", Value::Array{Value()}},
      {"a key that is not text", Value::Dictionary{{Value(1), true}}},
      {"text that is not UTF-8", "\xC0\xA0"},
      {"a key that is not UTF-8", Value::Dictionary{{Value("\xFF"), true}}},
      {"a control character", "bell\x07"},
      {"a NUL character", std::string("a\0b", 3)},
      {"U+FFFE", "\xEF\xBF\xBE"},
      {"U+FFFF", "\xEF\xBF\xBF"},
      {"a date before year 1", Date{newYear(1) - 1}},
      {"a date after year 9999", Date{newYear(10000)}},
      {"a date that is not a number", Date{std::numeric_limits<double>::quiet_NaN()}},
      {"an infinite date", Date{std::numeric_limits<double>::infinity()}},
      {"513 levels of arrays", nestedArrays(kMaximumValueNesting + 1, true)},
      {"513 levels, the last empty", nestedArrays(kMaximumValueNesting, Value::Array{})},
      {"513 levels, the last a typed list", nestedArrays(kMaximumValueNesting, Value::Int32List{})},
      {"513 levels of dictionaries", nestedDictionaries(kMaximumValueNesting + 1, 1)},
  };
  for (const auto& row : cases) {
    EXPECT_FALSE(xmlFromPropertyList(row.value).has_value()) << row.name;
  }
}

struct LeafCase {
  const char* xml;
  // A row with an expected value of nullopt must be refused. A row with a value must read to
  // exactly that value.
  std::optional<Value> expected;  // nothing: the file is refused
};

// The rows show the leaf rules. Integers allow surrounding whitespace, '+', leading zeros and 0x,
// but must fit int64. Reals allow infinity spellings but not overflow, commas or hex floats. Dates
// need whole seconds and a real calendar day: 2000-02-29T23:59:59Z is the second before
// 2000-03-01, 306 days before the reference date. Base64 data ignores whitespace and allows
// missing padding. A repeated dictionary key keeps its first position and takes the last value.
TEST(PropertyListLeaves, ReadOnlyTextOfTheirKind) {
  const std::vector<LeafCase> cases = {
      {"<integer>42</integer>", Value(42)},
      {"<integer> -42\n</integer>", Value(-42)},
      {"<integer>+7</integer>", Value(7)},
      {"<integer>00012</integer>", Value(12)},
      {"<integer>0x1F</integer>", Value(31)},
      {"<integer>9223372036854775807</integer>", Value(std::numeric_limits<std::int64_t>::max())},
      {"<integer>-9223372036854775808</integer>", Value(std::numeric_limits<std::int64_t>::min())},
      {"<integer>9223372036854775808</integer>", std::nullopt},
      {"<integer>-9223372036854775809</integer>", std::nullopt},
      {"<integer>18446744073709551615</integer>", std::nullopt},
      {"<integer></integer>", std::nullopt},
      {"<integer>12abc</integer>", std::nullopt},
      {"<integer>1.5</integer>", std::nullopt},
      {"<integer>--1</integer>", std::nullopt},
      {"<real>0.5</real>", Value(0.5)},
      {"<real>5</real>", Value(5.0)},
      {"<real> -1e-3 </real>", Value(-1e-3)},
      {"<real>+.5</real>", Value(0.5)},
      {"<real>+infinity</real>", Value(std::numeric_limits<double>::infinity())},
      {"<real>-INF</real>", Value(-std::numeric_limits<double>::infinity())},
      {"<real>1e400</real>", std::nullopt},
      {"<real>abc</real>", std::nullopt},
      {"<real>1,5</real>", std::nullopt},
      {"<real>0x1p3</real>", std::nullopt},
      {"<real></real>", std::nullopt},
      {"<date>2001-01-01T00:00:00Z</date>", Value(Date{0})},
      {"<date>2000-02-29T23:59:59Z</date>", Value(Date{-86400.0 * 306 - 1})},
      {"<date>1900-02-29T00:00:00Z</date>", std::nullopt},
      {"<date>2001-02-30T00:00:00Z</date>", std::nullopt},
      {"<date>0000-01-01T00:00:00Z</date>", std::nullopt},
      {"<date>2001-01-01T24:00:00Z</date>", std::nullopt},
      {"<date>2001-01-01T00:00:60Z</date>", std::nullopt},
      {"<date>2001-01-01T00:00:00.5Z</date>", std::nullopt},
      {"<date>2001-01-01</date>", std::nullopt},
      {"<date>garbage</date>", std::nullopt},
      {"<data>AAH/</data>", Value(Value::Data{0x00, 0x01, 0xFF})},
      {"<data>\n\tAA\n\tH/ \n</data>", Value(Value::Data{0x00, 0x01, 0xFF})},
      {"<data>AAE=</data>", Value(Value::Data{0x00, 0x01})},
      {"<data>AAE</data>", Value(Value::Data{0x00, 0x01})},
      {"<data>AA==</data>", Value(Value::Data{0x00})},
      {"<data></data>", Value(Value::Data{})},
      {"<data/>", Value(Value::Data{})},
      {"<data>A</data>", std::nullopt},
      {"<data>AA*H/</data>", std::nullopt},
      {"<data>AA==AA==</data>", std::nullopt},
      {"<data>AA=</data>", std::nullopt},
      {"<string/>", Value("")},
      {"<string>a&amp;b&#65;&#x42;&lt;</string>", Value("a&bAB<")},
      {"<string>a&#13;b\r\nc</string>", Value("a\rb\nc")},
      {"<string>x<!-- a note -->y</string>", Value("xy")},
      {"<string><b>bold</b></string>", std::nullopt},
      {"<true>x</true>", std::nullopt},
      {"<true> </true>", Value(true)},
      {"<key>outside a dictionary</key>", Value("outside a dictionary")},
      {"<dict><key/><true/></dict>", Value(Value::Dictionary{{"", true}})},
      {"<dict><key>a</key><true/><key>b</key><true/><key>a</key><false/></dict>",
       Value(Value::Dictionary{{"a", false}, {"b", true}})},
      {"<dict><key>a</key></dict>", std::nullopt},
      {"<dict><true/></dict>", std::nullopt},
      {"<dict><key>a</key><key>b</key><true/></dict>", std::nullopt},
      {"<dict><key>a</key><key>b</key></dict>", std::nullopt},
      {"<array>text<true/></array>", std::nullopt},
      {"<array><uid>5</uid></array>", std::nullopt},
      {"<array><TRUE/></array>", std::nullopt},
  };
  for (const auto& row : cases) {
    // Each row is wrapped in a bare plist element with no XML declaration.
    const std::string xml = std::string("<plist version=\"1.0\">") + row.xml + "</plist>";
    // Comparing the optional results checks both that the row was read or refused, and the value
    // read.
    EXPECT_EQ(propertyListFromXML(xml), row.expected) << row.xml;
  }
}

}  // namespace

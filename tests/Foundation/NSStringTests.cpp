// Trimming white space and newlines: only well-formed whitespace and newline characters go, and
// every byte of invalid UTF-8 stays.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NSString.h"

namespace {

// Every whitespace and newline character of the platform's set, in UTF-8.
const std::vector<std::string> kWhitespaceAndNewlines = {
    "\t",           "\n",           "\v",           "\f",           "\r",           " ",
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80",
};

// Each character of the set is tried alone at both ends, where it must go, and between two
// letters, where it must stay.
TEST(NSStringTrimming, RemovesEveryWhitespaceAndNewlineCharacterAtBothEnds) {
  for (std::size_t index = 0; index < kWhitespaceAndNewlines.size(); ++index) {
    const std::string& blank = kWhitespaceAndNewlines[index];
    EXPECT_EQ(stringByTrimmingWhitespaceAndNewlines(blank + "host" + blank), "host")
        << "character " << index;
    EXPECT_EQ(stringByTrimmingWhitespaceAndNewlines(blank + "a" + blank + "b" + blank),
              "a" + blank + "b")
        << "character " << index << ", kept inside";
  }
  std::string all;
  for (const auto& blank : kWhitespaceAndNewlines) all += blank;
  // A string made only of trimmable characters trims to empty, with no leftover character at
  // either end.
  EXPECT_EQ(stringByTrimmingWhitespaceAndNewlines(all), "");
}

// An input and the exact bytes that trimming must leave.
struct TrimCase {
  const char* name;
  std::string text;
  std::string expected;
};

// Overlong forms, surrogates, cut-off sequences and stray bytes are not whitespace, so trimming
// stops at them and keeps every one of their bytes. In the "between spaces" row only the real
// space at the start and the newline at the end go. The two "not whitespace" rows name characters
// outside the set.
TEST(NSStringTrimming, KeepsEveryByteOfInvalidUTF8) {
  const std::vector<TrimCase> cases = {
      {"overlong space C0 A0", "\xC0\xA0", "\xC0\xA0"},
      {"overlong no-break space E0 82 A0", "\xE0\x82\xA0", "\xE0\x82\xA0"},
      {"overlong space in four bytes", "\xF0\x80\x80\xA0", "\xF0\x80\x80\xA0"},
      {"overlong forms between spaces", " \xC0\xA0 \xE0\x82\xA0\n", "\xC0\xA0 \xE0\x82\xA0"},
      {"a surrogate", "\xED\xA0\x80", "\xED\xA0\x80"},
      {"a stray continuation byte", "\x80 ", "\x80"},
      {"a sequence cut off before a space", " \xE2\x80 ", "\xE2\x80"},
      {"a space cut off at the end", "host\xE2\x80", "host\xE2\x80"},
      {"a byte past U+10FFFF", "\xF5\x80\x80\x80", "\xF5\x80\x80\x80"},
      {"a lead byte alone", "\xC2", "\xC2"},
      {"not whitespace: U+200B", "\xE2\x80\x8B", "\xE2\x80\x8B"},
      {"not whitespace: U+180E", "\xE1\xA0\x8E", "\xE1\xA0\x8E"},
      {"empty", "", ""},
  };
  // The expected values are compared byte for byte.
  for (const auto& row : cases) {
    EXPECT_EQ(stringByTrimmingWhitespaceAndNewlines(row.text), row.expected) << row.name;
  }
}

}  // namespace

// The word-at-a-time UTF-8 check against a byte-at-a-time reference, on inputs that put every kind
// of invalid or edge sequence at every offset of an ASCII run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NSString.h"

namespace {

// The reference checker: it asks validUTF8SequenceLength for the sequence at the front and drops
// that many bytes. A length of 0 means invalid, and empty text is valid.
bool validOneSequenceAtATime(std::string_view text) {
  while (!text.empty()) {
    std::size_t length = validUTF8SequenceLength(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

struct Sequence {
  const char* name;
  std::string bytes;
  bool valid;
};

// Built once as a function-local static and shared by the tests. It holds 25 sequences, including
// NUL and DEL as valid single bytes.
const std::vector<Sequence>& sequences() {
  static const std::vector<Sequence> table = {
      {"two-byte letter", "\xc3\xa9", true},
      {"three-byte sign", "\xe2\x82\xac", true},
      {"four-byte symbol", "\xf0\x9f\x98\x80", true},
      {"last code point U+10FFFF", "\xf4\x8f\xbf\xbf", true},
      {"U+FFFF", "\xef\xbf\xbf", true},
      {"last before the surrogates U+D7FF", "\xed\x9f\xbf", true},
      {"NUL", std::string(1, '\0'), true},
      {"DEL", "\x7f", true},
      {"stray continuation", "\x80", false},
      {"stray last continuation", "\xbf", false},
      {"overlong NUL", "\xc0\x80", false},
      {"overlong two-byte C1", "\xc1\xbf", false},
      {"overlong three-byte", "\xe0\x80\xaf", false},
      {"overlong three-byte high", "\xe0\x9f\xbf", false},
      {"overlong four-byte", "\xf0\x8f\xbf\xbf", false},
      {"first surrogate", "\xed\xa0\x80", false},
      {"last surrogate", "\xed\xbf\xbf", false},
      {"just above U+10FFFF", "\xf4\x90\x80\x80", false},
      {"lead F5", "\xf5\x80\x80\x80", false},
      {"lead FF", "\xff", false},
      {"two-byte cut short", "\xc3", false},
      {"three-byte cut short", "\xe2\x82", false},
      {"four-byte cut short", "\xf0\x9f\x98", false},
      {"lead followed by ASCII",
       "\xc3"
       "a",
       false},
      {"continuation missing in the middle",
       "\xe2"
       "a"
       "\xac",
       false},
  };
  return table;
}

TEST(UTF8Validation, AgreesWithTheByteAtATimeReference) {
  for (const auto& sequence : sequences()) {
    // First it checks that the reference agrees with each sequence's own flag. Only then is it
    // trusted in the padded cases below.
    ASSERT_EQ(validOneSequenceAtATime(sequence.bytes), sequence.valid) << sequence.name;
    // Before, after and between ASCII runs of every length around a word, so the sequence lands
    // at every offset of a word and at the very end of the text.
    for (std::size_t before = 0; before <= 17; ++before) {
      for (std::size_t after = 0; after <= 9; ++after) {
        std::string text = std::string(before, 'a') + sequence.bytes + std::string(after, 'b');
        // Compared against both the reference and the table's flag, so a wrong answer shows even
        // if the two checkers were to agree.
        EXPECT_EQ(isValidUTF8(text), validOneSequenceAtATime(text))
            << sequence.name << " after " << before << " and before " << after << " ASCII bytes";
        EXPECT_EQ(isValidUTF8(text), sequence.valid)
            << sequence.name << " after " << before << " and before " << after << " ASCII bytes";
      }
    }
  }
}

// 25 by 25 sequences with gaps of 0 to 9 makes 6250 texts. The leading "x" shifts the first
// sequence by one byte, so an invalid second sequence must still be found after a valid first one.
TEST(UTF8Validation, PairsOfSequencesAgreeWithTheReference) {
  for (const auto& first : sequences()) {
    for (const auto& second : sequences()) {
      for (std::size_t gap = 0; gap <= 9; ++gap) {
        std::string text = "x" + first.bytes + std::string(gap, 'y') + second.bytes;
        EXPECT_EQ(isValidUTF8(text), validOneSequenceAtATime(text))
            << first.name << ", " << gap << " ASCII bytes, " << second.name;
      }
    }
  }
}

TEST(UTF8Validation, EmptyAndLongPlainText) {
  EXPECT_TRUE(isValidUTF8(""));
  EXPECT_TRUE(isValidUTF8(std::string(1000, 'z')));
  // The only bad byte is the last of 1000, after the last whole word, so it must be caught in the
  // final partial word.
  std::string broken(1000, 'z');
  broken[999] = '\x80';
  EXPECT_FALSE(isValidUTF8(broken));
}

}  // namespace

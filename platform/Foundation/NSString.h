#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Text helpers with the platform's meaning of whitespace and case.

// `text` without the whitespace and newline characters at either end: ASCII space, tab, line
// feed, vertical tab, form feed and carriage return, U+0085, U+00A0, and the Unicode space and
// line separators (U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000). Invalid
// UTF-8 is kept as it is: a byte that starts no valid sequence (an overlong form such as
// `C0 A0`, a surrogate, a stray continuation byte, a cut-off sequence) is never blank.
std::string stringByTrimmingWhitespaceAndNewlines(std::string_view text);

// `text` with the ASCII letters A to Z lower-cased; every other byte is kept.
std::string lowercaseString(std::string_view text);

// The length of the valid UTF-8 sequence that starts `text`: 1 to 4, or 0 when `text` is empty or
// starts with an invalid one (a stray continuation byte, a cut-off sequence, an overlong form, a
// surrogate, a value past U+10FFFF).
std::size_t validUTF8SequenceLength(std::string_view text);

namespace utf8 {
// The scan behind `isValidUTF8`, for any text.
bool isValidScanned(std::string_view text);
// True for a text of at most 16 bytes that is all ASCII, checked in two overlapping loads; false
// says nothing about any other text.
inline bool isShortASCII(std::string_view text) {
  const char* data = text.data();
  std::size_t size = text.size();
  if (size >= 8 && size <= 16) {
    std::uint64_t first, last;
    std::memcpy(&first, data, sizeof first);
    std::memcpy(&last, data + size - 8, sizeof last);
    return ((first | last) & 0x8080808080808080u) == 0;
  }
  if (size >= 4 && size < 8) {
    std::uint32_t first, last;
    std::memcpy(&first, data, sizeof first);
    std::memcpy(&last, data + size - 4, sizeof last);
    return ((first | last) & 0x80808080u) == 0;
  }
  if (size >= 4) return false;
  unsigned char high = 0;
  for (std::size_t at = 0; at < size; ++at) high |= static_cast<unsigned char>(data[at]);
  return high < 0x80;
}
}  // namespace utf8

// True when the whole of `text` is valid UTF-8. Short ASCII texts (names, keys) are answered in
// line; the rest is scanned eight ASCII bytes at a time.
inline bool isValidUTF8(std::string_view text) {
  return utf8::isShortASCII(text) || utf8::isValidScanned(text);
}

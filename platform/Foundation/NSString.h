#pragma once

#include <cstddef>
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

// True when the whole of `text` is valid UTF-8.
bool isValidUTF8(std::string_view text);

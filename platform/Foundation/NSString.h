#pragma once

#include <string>
#include <string_view>

// Text helpers with the platform's meaning of whitespace and case.

// `text` without the whitespace and newline characters at either end: ASCII space, tab, line
// feed, vertical tab, form feed and carriage return, U+0085, U+00A0, and the Unicode space and
// line separators (U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000). Invalid
// UTF-8 is kept as it is.
std::string stringByTrimmingWhitespaceAndNewlines(std::string_view text);

// `text` with the ASCII letters A to Z lower-cased; every other byte is kept.
std::string lowercaseString(std::string_view text);

#include "NSString.h"

#include <cstdint>

namespace {

// The code point of the valid UTF-8 sequence of `length` bytes that starts `text`.
std::uint32_t codePointOfValidSequence(std::string_view text, std::size_t length) {
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  std::uint32_t codePoint = static_cast<unsigned char>(text[0]) & kLeadBits[length];
  for (std::size_t i = 1; i < length; ++i) {
    codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  }
  return codePoint;
}

bool isWhitespaceOrNewline(std::uint32_t c) {
  return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// The length of the character that starts `text` (1 for a byte that starts no valid sequence),
// and whether it is a well-formed whitespace or newline character.
std::pair<std::size_t, bool> nextCharacter(std::string_view text) {
  const std::size_t length = validUTF8SequenceLength(text);
  if (length == 0) return {1, false};
  return {length, isWhitespaceOrNewline(codePointOfValidSequence(text, length))};
}

}  // namespace

std::string stringByTrimmingWhitespaceAndNewlines(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    auto [length, blank] = nextCharacter(text.substr(start));
    if (!blank) break;
    start += length;
  }
  // Scan forward from `start`, remembering where the last character that stays ended.
  std::size_t end = start;
  for (std::size_t at = start; at < text.size();) {
    auto [length, blank] = nextCharacter(text.substr(at));
    at += length;
    if (!blank) end = at;
  }
  return std::string(text.substr(start, end - start));
}

std::string lowercaseString(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

std::size_t validUTF8SequenceLength(std::string_view text) {
  if (text.empty()) return 0;
  auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || (length == 2 && lead < 0xC2) || text.size() < length) return 0;
  for (std::size_t index = 1; index < length; ++index) {
    if ((byte(index) & 0xC0) != 0x80) return 0;
  }
  unsigned char second = byte(1);
  if (lead == 0xE0 && second < 0xA0) return 0;
  if (lead == 0xED && second >= 0xA0) return 0;
  if (lead == 0xF0 && second < 0x90) return 0;
  if (lead == 0xF4 && second >= 0x90) return 0;
  return length;
}

bool isValidUTF8(std::string_view text) {
  while (!text.empty()) {
    std::size_t length = validUTF8SequenceLength(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

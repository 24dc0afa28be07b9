#include "NSString.h"

#include <bit>
#include <cstdint>
#include <cstring>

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

namespace {

// How many bytes at the start of `data` are ASCII, taken eight at a time while they are.
std::size_t asciiPrefixLength(const char* data, std::size_t size) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  const auto highBitsAt = [&](std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, data + at, sizeof word);
    return word & kHighBits;
  };
  const auto firstHighByte = [](std::uint64_t high) {
    return static_cast<std::size_t>(std::countr_zero(high)) / 8;
  };
  if constexpr (std::endian::native == std::endian::little) {
    if (size >= sizeof(std::uint64_t)) {
      std::size_t at = 0;
      for (; size - at >= sizeof(std::uint64_t); at += sizeof(std::uint64_t)) {
        if (std::uint64_t high = highBitsAt(at)) return at + firstHighByte(high);
      }
      if (at == size) return size;
      // The last word overlaps bytes already known to be ASCII, so its first high byte is new.
      std::size_t last = size - sizeof(std::uint64_t);
      std::uint64_t high = highBitsAt(last);
      return high == 0 ? size : last + firstHighByte(high);
    }
  }
  std::size_t at = 0;
  while (at < size && static_cast<unsigned char>(data[at]) < 0x80) ++at;
  return at;
}

}  // namespace

bool utf8::isValidScanned(std::string_view text) {
  std::size_t at = 0;
  while (true) {
    at += asciiPrefixLength(text.data() + at, text.size() - at);
    if (at == text.size()) return true;
    std::size_t length = validUTF8SequenceLength(text.substr(at));
    if (length == 0) return false;
    at += length;
  }
}

#pragma once

// Byte helpers shared by the codec tests.

#include <cstdint>
#include <string>
#include <vector>

#include "ConsoleValues.h"

// The bytes `text` spells in hexadecimal; spaces are ignored.
inline std::vector<std::uint8_t> hex(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c != ' ') digits.push_back(c);
  }
  return *bytesFromHex(digits);
}

// `depth` lists, each holding the next, around a null.
inline std::vector<std::uint8_t> nestedLists(int depth) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < depth; ++i) {
    bytes.push_back(0x0c);
    bytes.push_back(0x01);
  }
  bytes.push_back(0x00);
  return bytes;
}

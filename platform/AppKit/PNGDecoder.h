#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Pixels decoded from one PNG file: 8-bit RGBA, rows top to bottom, no padding.
struct DecodedPNG {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgbaPixels;
};

// The widest and tallest image that `decodePNG` accepts, in pixels.
inline constexpr std::uint32_t kMaximumPNGDimension = 16384;

// Decodes the bytes of a whole PNG file. Answers nothing when they are not one: a wrong
// signature, a chunk cut short or with a wrong CRC, no IHDR first, no IDAT, no IEND, image data
// that libpng has to repair or reports as damaged, or a width or height above
// `kMaximumPNGDimension`. The size is checked before the pixel buffer is allocated. Never throws.
std::optional<DecodedPNG> decodePNG(std::string_view bytes);

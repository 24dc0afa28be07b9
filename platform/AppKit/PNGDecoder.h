#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The widest and tallest image that `decodePNG` accepts, in pixels.
inline constexpr std::uint32_t kMaximumPNGDimension = 16384;

// The most memory one decoding may hold at once; an allocation past it fails, which refuses the
// file. A whole row of the widest image at 16 bits a channel takes 128 KiB, so no valid file
// comes near it.
inline constexpr std::size_t kMaximumPNGDecoderBytes = 16 * 1024 * 1024;

// What a PNG file decodes to, as far as the host keeps it: its size in pixels.
struct DecodedPNG {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The result of one decoding: the image, and how much memory the decoding held at its peak.
struct PNGDecoding {
  std::optional<DecodedPNG> image;
  std::size_t peakMemoryBytes = 0;
};

// Decodes the bytes of a whole PNG file with libpng, row by row into one reused row buffer, so
// that no memory for the whole image is ever held. Gives no image for whatever libpng reports as
// an error: a wrong signature, a chunk cut short, a wrong CRC on any chunk (ancillary ones
// included), damaged or missing image data, no IEND, a zero size, or a width or height above
// `kMaximumPNGDimension`. libpng's warnings (an ancillary chunk it drops, colour information
// that contradicts itself, image data left over after the last row) do not refuse the file.
// Bytes after IEND are not read. Never throws.
PNGDecoding decodePNG(std::string_view bytes);

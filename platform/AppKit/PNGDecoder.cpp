#include "PNGDecoder.h"

#include <png.h>

#include <array>
#include <cstring>
#include <memory>

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// A chunk's length field may not exceed 2^31 - 1.
constexpr std::uint32_t kMaximumChunkLength = 0x7fffffffu;

std::uint32_t crc32Step(std::uint32_t crc, std::string_view bytes) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> entries{};
    for (std::uint32_t n = 0; n < entries.size(); ++n) {
      std::uint32_t c = n;
      for (int bit = 0; bit < 8; ++bit) c = (c & 1u) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
      entries[n] = c;
    }
    return entries;
  }();
  for (unsigned char byte : bytes) crc = table[(crc ^ byte) & 0xffu] ^ (crc >> 8);
  return crc;
}

std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
  auto byte = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
  };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// Walks the chunk list: every chunk whole and with a matching CRC, IHDR first, at least one
// IDAT, and IEND reached. Bytes after IEND are not looked at, as libpng does not read them.
bool hasWholeChunkStructure(std::string_view bytes) {
  if (bytes.size() < kSignature.size() ||
      std::memcmp(bytes.data(), kSignature.data(), kSignature.size()) != 0) {
    return false;
  }
  std::size_t at = kSignature.size();
  bool first = true;
  bool sawImageData = false;
  while (true) {
    if (bytes.size() - at < 12) return false;
    std::uint32_t length = bigEndian32(bytes, at);
    if (length > kMaximumChunkLength || bytes.size() - at - 12 < length) return false;
    std::string_view typeAndData = bytes.substr(at + 4, 4 + std::size_t{length});
    std::string_view type = typeAndData.substr(0, 4);
    std::uint32_t expected = bigEndian32(bytes, at + 8 + length);
    if ((crc32Step(0xffffffffu, typeAndData) ^ 0xffffffffu) != expected) return false;
    if (first && (type != "IHDR" || length != 13)) return false;
    first = false;
    if (type == "IDAT") sawImageData = true;
    if (type == "IEND") return sawImageData && length == 0;
    at += 12 + std::size_t{length};
  }
}

// Frees libpng's decoding state on every path; safe after a finished read has freed it.
struct ImageReleaser {
  void operator()(png_image* image) const { png_image_free(image); }
};

}  // namespace

std::optional<DecodedPNG> decodePNG(std::string_view bytes) {
  if (!hasWholeChunkStructure(bytes)) return std::nullopt;

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::unique_ptr<png_image, ImageReleaser> releaser(&image);
  // A warning means libpng repaired or skipped something (damaged compressed data, excess image
  // data): such a file is not taken as a whole, valid image.
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0 ||
      image.warning_or_error != 0) {
    return std::nullopt;
  }
  if (image.width > kMaximumPNGDimension || image.height > kMaximumPNGDimension) {
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGBA;
  DecodedPNG decoded;
  decoded.width = image.width;
  decoded.height = image.height;
  decoded.rgbaPixels.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, decoded.rgbaPixels.data(), 0, nullptr) == 0 ||
      image.warning_or_error != 0) {
    return std::nullopt;
  }
  return decoded;
}

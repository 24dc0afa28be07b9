// Loading an image from a PNG file: the bytes are the file's contents. An image that loads must
// have a size within the loader's limits, and decoding must never hold more memory than its
// budget, whatever size the file declares.
//
// Random changes to a PNG file almost always break a chunk's CRC, which stops libpng at once, so
// the mutator writes every chunk's CRC afresh after mutating and only now and then leaves one
// broken on purpose.

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "NSImage.h"
#include "PNGDecoder.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

constexpr std::size_t kSignatureBytes = 8;

std::uint32_t bigEndian32(const std::uint8_t* at) {
  return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 |
         std::uint32_t{at[3]};
}

// Calls `visit(offset, length)` for each whole chunk after the signature, in file order.
template <typename Visit>
void forEachWholeChunk(const std::uint8_t* data, std::size_t size, Visit visit) {
  for (std::size_t at = kSignatureBytes; at <= size && size - at >= 12;) {
    std::uint32_t length = bigEndian32(data + at);
    if (length > size - at - 12) return;
    visit(at, length);
    at += 12 + std::size_t{length};
  }
}

const std::string& imagePath() {
  static const std::string path = [] {
    char pattern[] = "/tmp/quorvel-fuzz-png-XXXXXX";
    return std::string(::mkdtemp(pattern)) + "/app_icon.png";
  }();
  return path;
}

void writeImageFile(const std::uint8_t* data, std::size_t size) {
  int descriptor =
      ::open(imagePath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor < 0) std::abort();
  while (size > 0) {
    ssize_t written = ::write(descriptor, data, size);
    if (written <= 0) std::abort();
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  ::close(descriptor);
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int seed) {
  size = LLVMFuzzerMutate(data, size, maxSize);
  std::minstd_rand random(seed);
  std::size_t chunks = 0;
  forEachWholeChunk(data, size, [&](std::size_t, std::uint32_t) { ++chunks; });
  std::size_t leftBroken = chunks > 0 && random() % 8 == 0 ? random() % chunks : chunks;
  std::size_t index = 0;
  forEachWholeChunk(data, size, [&](std::size_t at, std::uint32_t length) {
    if (index++ == leftBroken) return;
    uLong crc = crc32(0, data + at + 4, static_cast<uInt>(4 + length));
    std::uint8_t* field = data + at + 8 + length;
    for (int i = 3; i >= 0; --i, crc >>= 8) field[i] = static_cast<std::uint8_t>(crc & 0xff);
  });
  return size;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  writeImageFile(data, size);
  auto image = NSImage::imageWithContentsOfFile(imagePath());
  PNGDecoding decoding = decodePNG(std::string_view(reinterpret_cast<const char*>(data), size));
  if ((image != nullptr) != decoding.image.has_value()) std::abort();
  if (decoding.peakMemoryBytes > kMaximumPNGDecoderBytes) std::abort();
  if (!image) return 0;
  CGSize imageSize = image->size();
  if (imageSize.width < 1 || imageSize.height < 1 || imageSize.width > kMaximumPNGDimension ||
      imageSize.height > kMaximumPNGDimension) {
    std::abort();
  }
  return 0;
}

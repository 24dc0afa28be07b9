// Loading an image from a PNG file: the bytes are the file's contents. An image that loads must
// have the size it claims and four bytes of pixels for each of its pixels.

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "NSImage.h"

namespace {

// Images up to this many pixels are decoded; larger ones are within the loader's limits but cost
// the fuzzer a gigabyte of zeroed memory per run, so they are left to the unit tests.
constexpr std::uint64_t kLargestImageFuzzed = 4096 * 4096;

std::uint64_t pixelsClaimed(const std::uint8_t* data, std::size_t size) {
  if (size < 24) return 0;
  auto field = [data](std::size_t at) {
    return std::uint64_t{data[at]} << 24 | std::uint64_t{data[at + 1]} << 16 |
           std::uint64_t{data[at + 2]} << 8 | std::uint64_t{data[at + 3]};
  };
  return field(16) * field(20);
}

const std::string& imagePath() {
  static const std::string path = [] {
    char pattern[] = "/tmp/quorvel-fuzz-png-XXXXXX";
    return std::string(::mkdtemp(pattern)) + "/app_icon.png";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (pixelsClaimed(data, size) > kLargestImageFuzzed) return 0;
  std::ofstream(imagePath(), std::ios::binary)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  auto image = NSImage::imageWithContentsOfFile(imagePath());
  if (!image) return 0;
  CGSize imageSize = image->size();
  if (imageSize.width < 1 || imageSize.height < 1 || imageSize.width > 16384 ||
      imageSize.height > 16384 ||
      image->rgbaPixels().size() !=
          std::size_t(imageSize.width) * std::size_t(imageSize.height) * 4) {
    std::abort();
  }
  return 0;
}

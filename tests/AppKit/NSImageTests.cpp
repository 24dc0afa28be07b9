// Decoding PNG files into images, and finding the application's images by name.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "NSBundle.h"
#include "NSImage.h"
#include "TemporaryDirectory.h"

namespace {

// A PNG file as libpng's writer makes it, `width` x `height`: `pixels` (RGBA rows), or one
// colour throughout when none are given.
std::string encodePNG(std::uint32_t width, std::uint32_t height,
                      std::vector<std::uint8_t> pixels = {}) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  if (pixels.empty()) {
    pixels.resize(PNG_IMAGE_SIZE(image));
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
      pixels[i] = 0x20;
      pixels[i + 1] = 0x40;
      pixels[i + 2] = 0x80;
      pixels[i + 3] = 0xff;
    }
  }
  png_alloc_size_t size = 0;
  EXPECT_NE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr), 0);
  std::string bytes(size, '\0');
  EXPECT_NE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr),
            0);
  bytes.resize(size);
  return bytes;
}

std::uint32_t readBigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

void writeBigEndian(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 3; i >= 0; --i, value >>= 8) bytes[at + i] = static_cast<char>(value & 0xff);
}

std::string bigEndian(std::uint32_t value) {
  std::string bytes(4, '\0');
  writeBigEndian(bytes, 0, value);
  return bytes;
}

// One chunk of a PNG file: where it starts (its length field) and how long its data is.
struct Chunk {
  std::size_t offset;
  std::uint32_t length;
  std::string type;
  std::size_t dataOffset() const { return offset + 8; }
  std::size_t end() const { return offset + 12 + length; }
};

std::vector<Chunk> chunksOf(const std::string& png) {
  std::vector<Chunk> chunks;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    Chunk chunk{at, readBigEndian(png, at), png.substr(at + 4, 4)};
    chunks.push_back(chunk);
    at = chunk.end();
  }
  return chunks;
}

Chunk firstChunk(const std::string& png, const std::string& type) {
  for (const auto& chunk : chunksOf(png)) {
    if (chunk.type == type) return chunk;
  }
  ADD_FAILURE() << "no " << type << " chunk";
  return {};
}

std::uint32_t chunkCRC(const std::string& typeAndData) {
  std::uint32_t crc = 0xffffffffu;
  for (unsigned char byte : typeAndData) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) != 0 ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
  }
  return crc ^ 0xffffffffu;
}

// A whole chunk with `type` and `data` and, unless told otherwise, its right CRC.
std::string makeChunk(const std::string& type, const std::string& data, bool rightCRC = true) {
  std::uint32_t crc = chunkCRC(type + data);
  return bigEndian(static_cast<std::uint32_t>(data.size())) + type + data +
         bigEndian(rightCRC ? crc : crc ^ 1u);
}

// Writes a new CRC for the chunk, after its data has been changed on purpose.
void refreshCRC(std::string& png, const Chunk& chunk) {
  writeBigEndian(png, chunk.dataOffset() + chunk.length,
                 chunkCRC(png.substr(chunk.offset + 4, 4 + chunk.length)));
}

std::string replaceChunk(const std::string& png, const Chunk& chunk, const std::string& with) {
  return png.substr(0, chunk.offset) + with + png.substr(chunk.end());
}

std::string insertAfterHeader(const std::string& png, const std::string& chunk) {
  std::size_t at = firstChunk(png, "IHDR").end();
  return png.substr(0, at) + chunk + png.substr(at);
}

std::string withHeaderSize(std::string png, std::uint32_t width, std::uint32_t height) {
  Chunk header = firstChunk(png, "IHDR");
  writeBigEndian(png, header.dataOffset(), width);
  writeBigEndian(png, header.dataOffset() + 4, height);
  refreshCRC(png, header);
  return png;
}

struct DecodeCase {
  const char* name;
  std::function<std::string()> contents;
  bool decodes;
  CGSize size = {};
};

TEST(NSImageFromFile, DecodesOnlyWholeValidPNGFiles) {
  const std::string valid = encodePNG(3, 2);
  const std::vector<DecodeCase> cases = {
      {"a valid file", [&] { return valid; }, true, {3, 2}},
      {"an empty file", [] { return std::string(); }, false},
      {"the signature alone", [&] { return valid.substr(0, 8); }, false},
      {"a wrong signature",
       [&] {
         std::string png = valid;
         png[1] = 'Q';
         return png;
       },
       false},
      {"not a PNG at all", [] { return std::string("GIF89a, or so it claims"); }, false},
      {"a wrong CRC on the header",
       [&] {
         std::string png = valid;
         png[firstChunk(png, "IHDR").end() - 1] ^= 0x01;
         return png;
       },
       false},
      {"a wrong CRC on the image data",
       [&] {
         std::string png = valid;
         png[firstChunk(png, "IDAT").end() - 1] ^= 0x01;
         return png;
       },
       false},
      {"a wrong CRC on an ancillary chunk",
       [&] {
         return insertAfterHeader(valid, makeChunk("tEXt", std::string("Title\0x", 7), false));
       },
       false},
      {"a whole ancillary chunk is fine",
       [&] { return insertAfterHeader(valid, makeChunk("tEXt", std::string("Title\0x", 7))); },
       true,
       {3, 2}},
      {"cut inside the image data",
       [&] { return valid.substr(0, firstChunk(valid, "IDAT").dataOffset() + 3); }, false},
      {"cut before the end chunk",
       [&] { return valid.substr(0, firstChunk(valid, "IEND").offset); }, false},
      {"the end chunk without its CRC", [&] { return valid.substr(0, valid.size() - 4); }, false},
      {"no image data chunk", [&] { return replaceChunk(valid, firstChunk(valid, "IDAT"), ""); },
       false},
      {"a damaged compressed-data checksum under a right CRC",
       [&] {
         std::string png = valid;
         Chunk data = firstChunk(png, "IDAT");
         png[data.dataOffset() + data.length - 1] ^= 0x01;
         refreshCRC(png, data);
         return png;
       },
       false},
      {"image data for fewer rows than the header says",
       [&] {
         std::string shorter = encodePNG(3, 1);
         Chunk data = firstChunk(shorter, "IDAT");
         return replaceChunk(valid, firstChunk(valid, "IDAT"),
                             shorter.substr(data.offset, data.end() - data.offset));
       },
       false},
      {"image data for more rows than the header says",
       [&] {
         std::string longer = encodePNG(3, 3);
         Chunk data = firstChunk(longer, "IDAT");
         return replaceChunk(valid, firstChunk(valid, "IDAT"),
                             longer.substr(data.offset, data.end() - data.offset));
       },
       false},
      {"bytes after the end chunk are not read", [&] { return valid + "trailing"; }, true, {3, 2}},
      {"the widest accepted", [] { return encodePNG(16384, 1); }, true, {16384, 1}},
      {"one pixel too wide", [] { return encodePNG(16385, 1); }, false},
      {"one pixel too tall", [] { return encodePNG(1, 16385); }, false},
      // Pixel memory for this header would be 40 GB: it must be refused before any is taken.
      {"a huge header over tiny image data", [&] { return withHeaderSize(valid, 100000, 100000); },
       false},
  };
  TemporaryDirectory folder;
  for (const auto& row : cases) {
    std::string path = folder / "image.png";
    writeTestFile(path, row.contents());
    auto image = NSImage::imageWithContentsOfFile(path);
    EXPECT_EQ(image != nullptr, row.decodes) << row.name;
    if (!image) continue;
    EXPECT_EQ(image->size().width, row.size.width) << row.name;
    EXPECT_EQ(image->size().height, row.size.height) << row.name;
    EXPECT_EQ(image->sourcePath(), path) << row.name;
  }
}

TEST(NSImageFromFile, KeepsThePixelsInRowOrder) {
  const std::vector<std::uint8_t> pixels = {
      0xff, 0x00, 0x00, 0xff, 0x00, 0xff, 0x00, 0x80,  // top row: red, half-transparent green
      0x00, 0x00, 0xff, 0xff, 0x10, 0x20, 0x30, 0x00,  // bottom row: blue, transparent
  };
  TemporaryDirectory folder;
  writeTestFile(folder / "pixels.png", encodePNG(2, 2, pixels));
  auto image = NSImage::imageWithContentsOfFile(folder / "pixels.png");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->rgbaPixels(), pixels);
}

TEST(NSImageFromFile, NothingToDecode) {
  TemporaryDirectory folder;
  std::filesystem::create_directories(folder / "folder.png");
  EXPECT_EQ(NSImage::imageWithContentsOfFile(folder / "missing.png"), nullptr) << "missing";
  EXPECT_EQ(NSImage::imageWithContentsOfFile(folder / "folder.png"), nullptr) << "a folder";
}

// Makes a bundle the main bundle for one test.
class ScopedMainBundle {
 public:
  explicit ScopedMainBundle(const std::string& path) {
    NSBundle::setMainBundlePathForTesting(path);
  }
  ~ScopedMainBundle() { NSBundle::setMainBundlePathForTesting(""); }
};

TEST(NSImageNamed, FindsThePNGOfThatNameInTheMainBundlesResources) {
  TemporaryDirectory folder;
  std::string bundle = folder / "Some.app";
  writeTestFile(bundle + "/Contents/Resources/AppIcon.png", encodePNG(5, 4));
  writeTestFile(bundle + "/Contents/Resources/Broken.png", "not a png");
  writeTestFile(bundle + "/Contents/Resources/Other.jpeg", encodePNG(5, 4));
  ScopedMainBundle mainBundle(bundle);

  auto icon = NSImage::imageNamed("AppIcon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->sourcePath(), bundle + "/Contents/Resources/AppIcon.png");
  EXPECT_EQ(icon->size(), (CGSize{5, 4}));
  EXPECT_EQ(NSImage::imageNamed("Broken"), nullptr) << "a file that does not decode";
  EXPECT_EQ(NSImage::imageNamed("Other"), nullptr) << "only PNG files count";
  EXPECT_EQ(NSImage::imageNamed("Missing"), nullptr);
}

}  // namespace

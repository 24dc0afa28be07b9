// Decoding PNG files into images, and finding the application's images by name.

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "NSBundle.h"
#include "NSImage.h"
#include "PNGDecoder.h"
#include "TemporaryDirectory.h"

namespace {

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

std::uint32_t chunkCRC(const std::string& typeAndData) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()), uInt(typeAndData.size())));
}

// A whole chunk with `type` and `data` and, unless told otherwise, its right CRC.
std::string makeChunk(const std::string& type, const std::string& data, bool rightCRC = true) {
  std::uint32_t crc = chunkCRC(type + data);
  return bigEndian(static_cast<std::uint32_t>(data.size())) + type + data +
         bigEndian(rightCRC ? crc : crc ^ 1u);
}

// The zlib stream of `count` pieces, each made by `piece(i)` and compressed as it comes, so that
// a huge image never sits in memory uncompressed.
std::string compressed(std::size_t count, const std::function<std::string(std::size_t)>& piece) {
  z_stream stream{};
  EXPECT_EQ(deflateInit(&stream, Z_BEST_COMPRESSION), Z_OK);
  std::string output;
  std::array<char, 65536> buffer;
  auto pump = [&](int flush) {
    int status = Z_OK;
    do {
      stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
      stream.avail_out = static_cast<uInt>(buffer.size());
      status = deflate(&stream, flush);
      output.append(buffer.data(), buffer.size() - stream.avail_out);
    } while (stream.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
  };
  for (std::size_t i = 0; i < count; ++i) {
    std::string input = piece(i);
    stream.next_in = reinterpret_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    pump(Z_NO_FLUSH);
  }
  pump(Z_FINISH);
  deflateEnd(&stream);
  return output;
}

// How a test PNG file is laid out: its header fields and the chunks around its image data.
struct PNGLayout {
  std::uint32_t width = 3;
  std::uint32_t height = 2;
  int bitDepth = 8;
  int colourType = 6;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
  bool interlaced = false;
  bool blank = false;                   // all pixel bytes zero, for files that must compress well
  std::vector<std::string> beforeData;  // whole chunks between the header and the image data
  std::vector<std::string> afterData;   // whole chunks between the image data and IEND

  PNGLayout& size(std::uint32_t w, std::uint32_t h) {
    width = w;
    height = h;
    return *this;
  }
  PNGLayout& pixels(int depth, int type) {
    bitDepth = depth;
    colourType = type;
    return *this;
  }
  PNGLayout& adam7() {
    interlaced = true;
    return *this;
  }
  PNGLayout& blankPixels() {
    blank = true;
    return *this;
  }
  PNGLayout& before(std::string chunk) {
    beforeData.push_back(std::move(chunk));
    return *this;
  }
  PNGLayout& after(std::string chunk) {
    afterData.push_back(std::move(chunk));
    return *this;
  }
};

int channelsOf(int colourType) {
  switch (colourType) {
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 1;
  }
}

// The widths, in pixels, of the scanlines of the image data in file order: one a row, or for an
// interlaced image one a row of each of the seven passes that holds any pixels.
std::vector<std::uint32_t> scanlineWidths(const PNGLayout& layout) {
  if (!layout.interlaced) return std::vector<std::uint32_t>(layout.height, layout.width);
  struct Pass {
    std::uint32_t x, y, xStep, yStep;
  };
  const Pass passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  std::vector<std::uint32_t> widths;
  for (const auto& pass : passes) {
    if (layout.width <= pass.x || layout.height <= pass.y) continue;
    std::uint32_t width = (layout.width - pass.x + pass.xStep - 1) / pass.xStep;
    std::uint32_t rows = (layout.height - pass.y + pass.yStep - 1) / pass.yStep;
    widths.insert(widths.end(), rows, width);
  }
  return widths;
}

// A PNG file as the layout says, written here byte by byte: every scanline unfiltered, pixels in
// a pattern (or blank), the palette of a palette image as large as its bit depth allows.
std::string pngFile(const PNGLayout& layout) {
  std::string header = bigEndian(layout.width) + bigEndian(layout.height);
  header += static_cast<char>(layout.bitDepth);
  header += static_cast<char>(layout.colourType);
  header += std::string(2, '\0');
  header += static_cast<char>(layout.interlaced ? 1 : 0);
  std::string png = "\x89PNG\r\n\x1a\n" + makeChunk("IHDR", header);
  for (const auto& chunk : layout.beforeData) png += chunk;
  if (layout.colourType == 3) png += makeChunk("PLTE", std::string(3u << layout.bitDepth, '\x7f'));
  const std::vector<std::uint32_t> widths = scanlineWidths(layout);
  const std::size_t bitsPerPixel = std::size_t(layout.bitDepth) * channelsOf(layout.colourType);
  png += makeChunk("IDAT", compressed(widths.size(), [&](std::size_t line) {
                     std::string scanline(1 + (widths[line] * bitsPerPixel + 7) / 8, '\0');
                     if (layout.blank) return scanline;
                     for (std::size_t i = 1; i < scanline.size(); ++i) {
                       scanline[i] = static_cast<char>(line * 31 + i * 7);
                     }
                     return scanline;
                   }));
  for (const auto& chunk : layout.afterData) png += chunk;
  return png + makeChunk("IEND", "");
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

// Writes a new CRC for the chunk, after its data has been changed on purpose.
void refreshCRC(std::string& png, const Chunk& chunk) {
  writeBigEndian(png, chunk.dataOffset() + chunk.length,
                 chunkCRC(png.substr(chunk.offset + 4, 4 + chunk.length)));
}

std::string withBrokenCRC(std::string png, const std::string& type) {
  png[firstChunk(png, type).end() - 1] ^= 0x01;
  return png;
}

std::string replaceChunk(const std::string& png, const Chunk& chunk, const std::string& with) {
  return png.substr(0, chunk.offset) + with + png.substr(chunk.end());
}

std::string withHeaderSize(std::string png, std::uint32_t width, std::uint32_t height) {
  Chunk header = firstChunk(png, "IHDR");
  writeBigEndian(png, header.dataOffset(), width);
  writeBigEndian(png, header.dataOffset() + 4, height);
  refreshCRC(png, header);
  return png;
}

// The image data chunk of another layout, put in place of this file's own.
std::string withImageDataOf(const std::string& png, const PNGLayout& other) {
  std::string donor = pngFile(other);
  Chunk data = firstChunk(donor, "IDAT");
  return replaceChunk(png, firstChunk(png, "IDAT"),
                      donor.substr(data.offset, data.end() - data.offset));
}

const std::string kText = makeChunk("tEXt", std::string("Title\0Quorvel", 13));

// The largest image accepted, in one byte of grey a pixel: 256 MiB of pixels in a file of about
// 260 KB. Made once, as compressing it takes a moment.
const std::string& largestImageFile(bool interlaced) {
  static const std::string plain =
      pngFile(PNGLayout().size(16384, 16384).pixels(8, 0).blankPixels());
  static const std::string adam7 =
      pngFile(PNGLayout().size(16384, 16384).pixels(8, 0).blankPixels().adam7());
  return interlaced ? adam7 : plain;
}

struct DecodeCase {
  std::string name;
  std::function<std::string()> contents;
  bool decodes;
  CGSize size = {};
};

std::vector<DecodeCase> decodeCases() {
  const std::string good = pngFile(PNGLayout().before(kText));
  std::vector<DecodeCase> cases = {
      {"a good file", [=] { return good; }, true, {3, 2}},
      {"interlaced", [] { return pngFile(PNGLayout().size(9, 7).adam7()); }, true, {9, 7}},
      {"interlaced, narrower than a pass",
       [] { return pngFile(PNGLayout().size(1, 5).pixels(8, 2).adam7()); },
       true,
       {1, 5}},
      {"palette, two bits a pixel",
       [] { return pngFile(PNGLayout().size(5, 3).pixels(2, 3)); },
       true,
       {5, 3}},
      {"16 bits a channel", [] { return pngFile(PNGLayout().pixels(16, 6)); }, true, {3, 2}},
      {"grey with alpha", [] { return pngFile(PNGLayout().pixels(8, 4)); }, true, {3, 2}},
      {"grey, one bit a pixel, interlaced",
       [] { return pngFile(PNGLayout().size(17, 3).pixels(1, 0).adam7()); },
       true,
       {17, 3}},
      // libpng warns that the gamma does not match sRGB, and decodes the file all the same.
      {"sRGB beside a gAMA that does not match it",
       [] {
         return pngFile(PNGLayout()
                            .before(makeChunk("sRGB", std::string(1, '\0')))
                            .before(makeChunk("gAMA", bigEndian(100000))));
       },
       true,
       {3, 2}},
      {"bytes after IEND are not read", [=] { return good + "trailing"; }, true, {3, 2}},
      {"a bad CRC in the header", [=] { return withBrokenCRC(good, "IHDR"); }, false},
      {"a bad CRC in IDAT", [=] { return withBrokenCRC(good, "IDAT"); }, false},
      {"a bad CRC in IEND", [=] { return withBrokenCRC(good, "IEND"); }, false},
      {"a bad CRC in an ancillary chunk", [=] { return withBrokenCRC(good, "tEXt"); }, false},
      {"a bad CRC in an ancillary chunk after the image data",
       [] { return pngFile(PNGLayout().after(makeChunk("tEXt", "Comment", false))); }, false},
      {"a bad CRC in a skipped ancillary chunk",
       [] {
         return pngFile(PNGLayout().before(makeChunk("iCCP", std::string("icc\0\0x", 6), false)));
       },
       false},
      {"missing IEND", [=] { return good.substr(0, firstChunk(good, "IEND").offset); }, false},
      {"IEND replaced by another chunk",
       [=] { return replaceChunk(good, firstChunk(good, "IEND"), kText); }, false},
      {"no IDAT", [=] { return replaceChunk(good, firstChunk(good, "IDAT"), ""); }, false},
      // libpng warns of the excess and has every row it needs.
      {"image data for more rows than the header says",
       [=] { return withImageDataOf(good, PNGLayout().size(3, 3)); },
       true,
       {3, 2}},
      {"image data for fewer rows than the header says",
       [=] { return withImageDataOf(good, PNGLayout().size(3, 1)); }, false},
      {"damaged compressed data under a right CRC",
       [=] {
         std::string png = good;
         Chunk data = firstChunk(png, "IDAT");
         png[data.dataOffset() + 2] ^= 0x55;
         refreshCRC(png, data);
         return png;
       },
       false},
      {"an empty file", [] { return std::string(); }, false},
      {"the signature alone", [=] { return good.substr(0, 8); }, false},
      {"a wrong signature",
       [=] {
         std::string png = good;
         png[1] = 'Q';
         return png;
       },
       false},
      {"not a PNG at all", [] { return std::string("GIF89a, or so it claims"); }, false},
      {"zero width", [=] { return withHeaderSize(good, 0, 2); }, false},
      {"zero height", [=] { return withHeaderSize(good, 3, 0); }, false},
      {"the widest accepted", [] { return pngFile(PNGLayout().size(16384, 1)); }, true, {16384, 1}},
      {"one pixel too wide", [] { return pngFile(PNGLayout().size(16385, 1)); }, false},
      {"one pixel too tall", [] { return pngFile(PNGLayout().size(1, 16385)); }, false},
      {"a huge declared size over tiny image data",
       [=] { return withHeaderSize(good, 16384, 16384); }, false},
      {"the largest size, whole", [] { return largestImageFile(false); }, true, {16384, 16384}},
      {"the largest size, whole and interlaced",
       [] { return largestImageFile(true); },
       true,
       {16384, 16384}},
  };
  // Cut inside each chunk: in its length, its type, its data and its CRC.
  for (const auto& chunk : chunksOf(good)) {
    std::vector<std::pair<const char*, std::size_t>> cuts = {
        {"length", chunk.offset + 2}, {"type", chunk.offset + 6}, {"CRC", chunk.end() - 2}};
    if (chunk.length > 0) cuts.emplace_back("data", chunk.dataOffset() + chunk.length / 2);
    for (const auto& [part, at] : cuts) {
      std::size_t length = at;
      cases.push_back({"cut inside the " + std::string(part) + " of " + chunk.type,
                       [=] { return good.substr(0, length); }, false});
    }
  }
  return cases;
}

TEST(NSImageFromFile, DecodesWhatLibpngReadsToTheEndWithoutAnError) {
  TemporaryDirectory folder;
  for (const auto& row : decodeCases()) {
    std::string path = folder / "image.png";
    writeTestFile(path, row.contents());
    auto image = NSImage::imageWithContentsOfFile(path);
    EXPECT_EQ(image != nullptr, row.decodes) << row.name;
    if (!image) continue;
    EXPECT_EQ(image->size(), row.size) << row.name;
    EXPECT_EQ(image->sourcePath(), path) << row.name;
  }
}

// The whole image at the largest size would take 256 MiB of pixels; decoding holds a few rows and
// libpng's own state, well under its 16 MiB budget.
TEST(PNGDecoder, HoldsNoMemoryForTheWholeImage) {
  for (bool interlaced : {false, true}) {
    PNGDecoding decoding = decodePNG(largestImageFile(interlaced));
    ASSERT_TRUE(decoding.image.has_value()) << interlaced;
    EXPECT_EQ(decoding.image->width, 16384u);
    EXPECT_LT(decoding.peakMemoryBytes, 1024u * 1024u) << "interlaced: " << interlaced;
    EXPECT_GT(decoding.peakMemoryBytes, 16384u) << "the row buffer itself is counted";
  }
}

TEST(NSImageFromFile, AFileOverTheSizeLimitIsNotRead) {
  TemporaryDirectory folder;
  std::string path = folder / "image.png";
  // A valid file grown with a hole to the limit: the bytes after IEND are not looked at.
  writeTestFile(path, pngFile(PNGLayout()));
  std::filesystem::resize_file(path, kMaximumImageFileBytes);
  EXPECT_NE(NSImage::imageWithContentsOfFile(path), nullptr) << "at the limit";
  std::filesystem::resize_file(path, kMaximumImageFileBytes + 1);
  EXPECT_EQ(NSImage::imageWithContentsOfFile(path), nullptr) << "one byte over";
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
  writeTestFile(bundle + "/Contents/Resources/AppIcon.png", pngFile(PNGLayout().size(5, 4)));
  writeTestFile(bundle + "/Contents/Resources/Broken.png", "not a png");
  writeTestFile(bundle + "/Contents/Resources/Other.jpeg", pngFile(PNGLayout().size(5, 4)));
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

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NSGeometry.h"

// A decoded bitmap image. Immutable once made; shared by whoever shows it.
class NSImage {
 public:
  // Decodes the PNG file at `path`. Answers an empty pointer when the file is missing, empty, not
  // a whole valid PNG (bad signature, bad CRC, missing data) or larger than 16384 x 16384 pixels;
  // the size is checked before any pixel memory is allocated. Reads the file afresh every time.
  static std::shared_ptr<NSImage> imageWithContentsOfFile(const std::string& path);

  // The application image called `name`: the main bundle's `Resources/<name>.png`, decoded as by
  // `imageWithContentsOfFile`. Empty when there is none.
  static std::shared_ptr<NSImage> imageNamed(const std::string& name);

  // An image of `size` pixels from `sourcePath`; `rgbaPixels` holds its 8-bit RGBA rows top to
  // bottom (empty for an image made without pixels).
  NSImage(std::string sourcePath, CGSize size, std::vector<std::uint8_t> rgbaPixels = {});

  // The file the image was decoded from.
  const std::string& sourcePath() const { return sourcePath_; }
  // The size in pixels.
  CGSize size() const { return size_; }
  // The decoded pixels, 4 bytes a pixel (red, green, blue, alpha), rows top to bottom.
  const std::vector<std::uint8_t>& rgbaPixels() const { return rgbaPixels_; }

 private:
  std::string sourcePath_;
  CGSize size_;
  std::vector<std::uint8_t> rgbaPixels_;
};

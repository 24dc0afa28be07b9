#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "NSGeometry.h"

// The largest image file the host loads. Icons are a few hundred kilobytes; a larger file counts as
// one that cannot be loaded, before any of it is read.
inline constexpr std::size_t kMaximumImageFileBytes = 64 * 1024 * 1024;

// An image the host has loaded: where it came from and its size. The pixels are checked while the
// file is decoded and then let go, since the stand-in draws nothing. Immutable once made; shared
// by whoever shows it.
class NSImage {
 public:
  // Decodes the PNG file at `path` (see `decodePNG`). Answers an empty pointer when the file is
  // missing, not a regular file, larger than `kMaximumImageFileBytes` (checked before anything is
  // read), or not a whole PNG that libpng decodes without an error (bad signature, bad CRC,
  // missing data, no IEND, larger than 16384 x 16384 pixels). Reads the file afresh every time.
  static std::shared_ptr<NSImage> imageWithContentsOfFile(const std::string& path);

  // The application image called `name`: the main bundle's `Resources/<name>.png`, decoded as by
  // `imageWithContentsOfFile`. Empty when there is none.
  static std::shared_ptr<NSImage> imageNamed(const std::string& name);

  // An image of `size` pixels loaded from `sourcePath`.
  NSImage(std::string sourcePath, CGSize size);

  // The file the image was decoded from.
  const std::string& sourcePath() const { return sourcePath_; }
  // The size in pixels.
  CGSize size() const { return size_; }

 private:
  std::string sourcePath_;
  CGSize size_;
};

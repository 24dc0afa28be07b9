#pragma once

#include <memory>
#include <string>

#include "NSGeometry.h"

// A decoded bitmap image. Immutable once made; shared by whoever shows it.
class NSImage {
 public:
  // Decodes the PNG file at `path`. Answers an empty pointer when the file is missing, empty, not
  // a whole valid PNG (bad signature, bad CRC, missing data) or larger than 16384 x 16384 pixels;
  // the size is checked before any pixel memory is allocated.
  static std::shared_ptr<NSImage> imageWithContentsOfFile(const std::string& path);

  // The application image called `name`: the main bundle's `Resources/<name>.png`, decoded as by
  // `imageWithContentsOfFile`. Empty when there is none.
  static std::shared_ptr<NSImage> imageNamed(const std::string& name);

  NSImage(std::string sourcePath, CGSize size);

  // The file the image was decoded from.
  const std::string& sourcePath() const { return sourcePath_; }
  // The size in pixels.
  CGSize size() const { return size_; }

 private:
  std::string sourcePath_;
  CGSize size_;
};

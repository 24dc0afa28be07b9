/*
 * Loads images. `imageNamed` resolves `<name>.png` through the main bundle and defers to
 * `imageWithContentsOfFile`, which reads the file under the size bound, decodes it and keeps only
 * the path and pixel size.
 */
#include "NSImage.h"

#include "FileSystem.h"
#include "NSBundle.h"
#include "PNGDecoder.h"
#include "PlatformTrace.h"

std::shared_ptr<NSImage> NSImage::imageWithContentsOfFile(const std::string& path) {
  // Recorded before any check, so failed loads are traced too.
  PlatformTrace::record("NSImage.imageWithContentsOfFile ", path);
  auto contents = readFileContents(path, kMaximumImageFileBytes);
  if (!contents) return nullptr;
  auto decoded = decodePNG(*contents).image;
  if (!decoded) return nullptr;
  CGSize size{static_cast<CGFloat>(decoded->width), static_cast<CGFloat>(decoded->height)};
  return std::make_shared<NSImage>(path, size);
}

std::shared_ptr<NSImage> NSImage::imageNamed(const std::string& name) {
  PlatformTrace::record("NSImage.imageNamed ", name);
  auto path = NSBundle::mainBundle()->pathForResource(name, "png");
  if (!path) return nullptr;
  return imageWithContentsOfFile(*path);
}

NSImage::NSImage(std::string sourcePath, CGSize size)
    : sourcePath_(std::move(sourcePath)), size_(size) {}

#include "NSImage.h"

#include "FileSystem.h"
#include "NSBundle.h"
#include "PNGDecoder.h"
#include "PlatformTrace.h"

namespace {

// The largest image file the host loads. Icons are a few hundred kilobytes; a larger file counts as
// one that cannot be loaded, before any of it is read.
constexpr std::size_t kMaximumImageFileBytes = 64 * 1024 * 1024;

}  // namespace

std::shared_ptr<NSImage> NSImage::imageWithContentsOfFile(const std::string& path) {
  PlatformTrace::record("NSImage.imageWithContentsOfFile " + path);
  auto contents = readFileContents(path, kMaximumImageFileBytes);
  if (!contents) return nullptr;
  auto decoded = decodePNG(*contents);
  if (!decoded) return nullptr;
  CGSize size{static_cast<CGFloat>(decoded->width), static_cast<CGFloat>(decoded->height)};
  return std::make_shared<NSImage>(path, size, std::move(decoded->rgbaPixels));
}

std::shared_ptr<NSImage> NSImage::imageNamed(const std::string& name) {
  PlatformTrace::record("NSImage.imageNamed " + name);
  auto path = NSBundle::mainBundle()->pathForResource(name, "png");
  if (!path) return nullptr;
  return imageWithContentsOfFile(*path);
}

NSImage::NSImage(std::string sourcePath, CGSize size, std::vector<std::uint8_t> rgbaPixels)
    : sourcePath_(std::move(sourcePath)), size_(size), rgbaPixels_(std::move(rgbaPixels)) {}

#include "NSImage.h"

std::shared_ptr<NSImage> NSImage::imageWithContentsOfFile(const std::string& /*path*/) {
  return nullptr;
}

std::shared_ptr<NSImage> NSImage::imageNamed(const std::string& /*name*/) {
  return nullptr;
}

NSImage::NSImage(std::string sourcePath, CGSize size)
    : sourcePath_(std::move(sourcePath)), size_(size) {}

#pragma once

#include <memory>

#include "NSGeometry.h"

// A controller of one view, which a window shows as its content. The view is modelled by its
// frame only.
class NSViewController : public std::enable_shared_from_this<NSViewController> {
 public:
  NSViewController() = default;
  explicit NSViewController(CGSize viewSize) : viewFrame_{{0, 0}, viewSize} {}
  virtual ~NSViewController() = default;

  CGRect viewFrame() const { return viewFrame_; }
  // Called by the window that shows this controller's view when the window's size changes.
  void setViewFrame(CGRect frame) { viewFrame_ = frame; }

 private:
  CGRect viewFrame_;
};

#pragma once

#include <vector>

#include "NSGeometry.h"

class NSWindow;

// The in-memory window server: the live windows in creation order and the on-screen order,
// front to back. Internal to AppKit; main thread only.
class WindowServer {
 public:
  static WindowServer& shared();

  void addWindow(NSWindow* window) { liveWindows_.push_back(window); }
  void removeWindow(NSWindow* window);
  const std::vector<NSWindow*>& liveWindows() const { return liveWindows_; }

  // Puts `windowNumber` on screen above (`above` true) or below the window `relativeTo`, or at
  // the very front or back when `relativeTo` is 0 or not on screen.
  void orderOnScreen(NSInteger windowNumber, bool above, NSInteger relativeTo);
  void orderOffScreen(NSInteger windowNumber);
  // 1 for the frontmost window, 0 when `windowNumber` is off screen.
  NSInteger orderedIndex(NSInteger windowNumber) const;

 private:
  std::vector<NSWindow*> liveWindows_;
  std::vector<NSInteger> screenOrder_;
};

/*
 * Holds the window server's state in two vectors: raw pointers to live windows in the order they
 * were added, and the numbers of on-screen windows, front first. Ordering works by erase and
 * insert, so a number is on screen at most once.
 */
#include "WindowServer.h"

#include <algorithm>

WindowServer& WindowServer::shared() {
  // Never destroyed: windows still alive at exit (held by NSApp) unregister from it as they go.
  static WindowServer* server = new WindowServer;
  return *server;
}

void WindowServer::removeWindow(NSWindow* window) {
  liveWindows_.erase(std::remove(liveWindows_.begin(), liveWindows_.end(), window),
                     liveWindows_.end());
}

void WindowServer::orderOnScreen(NSInteger windowNumber, bool above, NSInteger relativeTo) {
  // Removing first turns re-ordering into a move; a window ordered relative to itself no longer
  // finds its anchor and goes to the front or back.
  orderOffScreen(windowNumber);
  auto anchor = std::find(screenOrder_.begin(), screenOrder_.end(), relativeTo);
  if (relativeTo == 0 || anchor == screenOrder_.end()) {
    screenOrder_.insert(above ? screenOrder_.begin() : screenOrder_.end(), windowNumber);
  } else {
    // Above inserts before the anchor, below just after it: with [7, 3] on screen, putting 5 below
    // 7 gives [7, 5, 3].
    screenOrder_.insert(above ? anchor : anchor + 1, windowNumber);
  }
}

void WindowServer::orderOffScreen(NSInteger windowNumber) {
  screenOrder_.erase(std::remove(screenOrder_.begin(), screenOrder_.end(), windowNumber),
                     screenOrder_.end());
}

NSInteger WindowServer::orderedIndex(NSInteger windowNumber) const {
  auto found = std::find(screenOrder_.begin(), screenOrder_.end(), windowNumber);
  // The index is one-based, so position 0 in the vector answers 1.
  return found == screenOrder_.end() ? 0 : (found - screenOrder_.begin()) + 1;
}

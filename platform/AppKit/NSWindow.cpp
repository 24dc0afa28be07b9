/*
 * Implements the window on top of the shared WindowServer. Construction registers the window in
 * the server's live list under a fresh number, and destruction takes it off screen and unregisters
 * it. Every ordering goes through orderWindow, which updates the server's screen order and the
 * visible flag, and tells the application when a window goes out. The frame and the content view
 * controller stay in step: setting a controller adopts its view's size, and setFrame resizes the
 * controller's view.
 */
#include "NSWindow.h"

#include <string>

#include "NSApplication.h"
#include "PlatformTrace.h"
#include "WindowServer.h"

namespace {
// Each constructed window takes the next number, starting at 1, so 0 stays free to mean "all
// windows" for relativeTo and "off screen" for orderedIndex.
NSInteger nextWindowNumber = 1;
}

NSWindow::NSWindow(CGRect contentRect, NSWindowStyleMask style, NSBackingStoreType /*backing*/,
                   bool /*defer*/)
    : frame_(contentRect), styleMask_(style), windowNumber_(nextWindowNumber++) {
  WindowServer::shared().addWindow(this);
}

NSWindow::~NSWindow() {
  // Taking the number off screen before unregistering keeps a destroyed window out of the other
  // windows' orderedIndex.
  WindowServer::shared().orderOffScreen(windowNumber_);
  WindowServer::shared().removeWindow(this);
}

void NSWindow::awakeFromNib() {
  PlatformTrace::record("NSWindow.awakeFromNib");
}

void NSWindow::orderWindow(NSWindowOrderingMode mode, NSInteger relativeTo) {
  PlatformTrace::record("NSWindow.orderWindow ", mode);
  if (mode == NSWindowOut) {
    WindowServer::shared().orderOffScreen(windowNumber_);
    visible_ = false;
    // Only ordering out tells the application, and only after visible_ is already false.
    NSApplication::sharedApplication()->windowDidOrderOut(*this);
  } else {
    // Any mode but NSWindowOut puts the window on screen; NSWindowBelow with relativeTo 0 puts it
    // at the very back.
    WindowServer::shared().orderOnScreen(windowNumber_, mode == NSWindowAbove, relativeTo);
    visible_ = true;
  }
}

CGRect NSWindow::frame() const {
  PlatformTrace::record("NSWindow.frame");
  return frame_;
}

void NSWindow::setFrame(CGRect frame, bool display) {
  PlatformTrace::record(display ? "NSWindow.setFrame display=YES" : "NSWindow.setFrame display=NO");
  frame_ = frame;
  // The view sits at the window's origin with its size, e.g. a frame of {{100, 200}, {640, 480}}
  // gives the view {{0, 0}, {640, 480}}.
  if (contentViewController_) contentViewController_->setViewFrame({{0, 0}, frame.size});
}

std::shared_ptr<NSViewController> NSWindow::contentViewController() const {
  return contentViewController_;
}

void NSWindow::setContentViewController(std::shared_ptr<NSViewController> controller) {
  PlatformTrace::record("NSWindow.setContentViewController");
  contentViewController_ = std::move(controller);
  // Only the size follows the controller and the origin stays; a null controller leaves the frame
  // unchanged.
  if (contentViewController_) frame_.size = contentViewController_->viewFrame().size;
}

void NSWindow::setIsVisible(bool visible) {
  orderWindow(visible ? NSWindowAbove : NSWindowOut, 0);
}

void NSWindow::makeKeyAndOrderFront(const void* sender) {
  PlatformTrace::record("NSWindow.makeKeyAndOrderFront");
  lastKeyAndOrderFrontSender_ = sender;
  // The window becomes key before it is ordered, so an orderWindow override already sees
  // isKeyWindow true; shared_from_this needs the window to be held by a shared_ptr.
  NSApplication::sharedApplication()->windowDidBecomeKey(shared_from_this());
  orderWindow(NSWindowAbove, 0);
}

bool NSWindow::isKeyWindow() const {
  auto key = NSApplication::sharedApplication()->keyWindow();
  return key.get() == this;
}

void NSWindow::close() {
  orderWindow(NSWindowOut, 0);
  // Keeps the window alive until this call returns, even if the description held the last
  // reference to it.
  auto self = shared_from_this();
  // Ordering out has already sent windowDidOrderOut, so the application hears of the ordering
  // before the close.
  NSApplication::sharedApplication()->windowDidClose(*this);
}

NSInteger NSWindow::orderedIndex() const {
  return WindowServer::shared().orderedIndex(windowNumber_);
}

void NSWindow::setAssociatedValue(const std::string& key, Value value) {
  // A later value under the same key replaces the earlier one.
  associatedValues_[key] = std::move(value);
}

const Value* NSWindow::associatedValue(const std::string& key) const {
  auto found = associatedValues_.find(key);
  // The pointer points into the map, so setting the same key again changes the value it points at.
  return found == associatedValues_.end() ? nullptr : &found->second;
}

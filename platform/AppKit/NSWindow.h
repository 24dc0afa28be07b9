#pragma once

#include <map>
#include <memory>
#include <string>

#include "NSGeometry.h"
#include "NSViewController.h"
#include "Value.h"

using NSWindowStyleMask = NSUInteger;
inline constexpr NSWindowStyleMask NSWindowStyleMaskBorderless = 0;
inline constexpr NSWindowStyleMask NSWindowStyleMaskTitled = 1 << 0;
inline constexpr NSWindowStyleMask NSWindowStyleMaskClosable = 1 << 1;
inline constexpr NSWindowStyleMask NSWindowStyleMaskMiniaturizable = 1 << 2;
inline constexpr NSWindowStyleMask NSWindowStyleMaskResizable = 1 << 3;

enum NSBackingStoreType : NSUInteger {
  NSBackingStoreRetained = 0,
  NSBackingStoreNonretained = 1,
  NSBackingStoreBuffered = 2,
};

enum NSWindowOrderingMode : NSInteger {
  NSWindowAbove = 1,
  NSWindowBelow = -1,
  NSWindowOut = 0,
};

// A window of the application. Windows are shared objects: create them with std::make_shared.
// A live window is in the application's window list (`NSApplication::windows`) from its
// construction until its destruction, in creation order.
//
// Ordering: `setIsVisible` and `makeKeyAndOrderFront` order the window through the virtual
// `orderWindow`, so a subclass that overrides it sees every ordering, nested ones included.
class NSWindow : public std::enable_shared_from_this<NSWindow> {
 public:
  // The designated initialiser. The frame equals the content rectangle; the window starts
  // invisible, not key and with no content view controller.
  NSWindow(CGRect contentRect, NSWindowStyleMask style, NSBackingStoreType backing, bool defer);
  virtual ~NSWindow();
  NSWindow(const NSWindow&) = delete;
  NSWindow& operator=(const NSWindow&) = delete;

  // Sent once after the window has been loaded from an interface description.
  virtual void awakeFromNib();

  // The ordering primitive: `NSWindowAbove` and `NSWindowBelow` put the window on screen (above
  // or below the window numbered `relativeTo`, or all windows when it is 0) and make it
  // visible; `NSWindowOut` takes it off screen and makes it invisible.
  virtual void orderWindow(NSWindowOrderingMode mode, NSInteger relativeTo);

  CGRect frame() const;
  // Moves and resizes the window; the content view follows. `display` asks for a redraw.
  void setFrame(CGRect frame, bool display);

  std::shared_ptr<NSViewController> contentViewController() const;
  // Shows `controller`'s view as the content and resizes the window to that view's size, as the
  // platform does; the window holds the controller strongly.
  void setContentViewController(std::shared_ptr<NSViewController> controller);

  bool isVisible() const { return visible_; }
  // true: `orderWindow(NSWindowAbove, 0)`; false: `orderWindow(NSWindowOut, 0)`.
  void setIsVisible(bool visible);
  // Makes the window the key window, then `orderWindow(NSWindowAbove, 0)`. `sender` is only
  // recorded, for tests: see `lastKeyAndOrderFrontSender`.
  void makeKeyAndOrderFront(const void* sender);
  // The sender of the latest `makeKeyAndOrderFront`, null before the first. Only compared, never
  // followed: the sender may be gone.
  const void* lastKeyAndOrderFrontSender() const { return lastKeyAndOrderFrontSender_; }
  bool isKeyWindow() const;

  // Takes the window off screen; a window released when closed is then released by the
  // interface description that loaded it.
  void close();
  bool isReleasedWhenClosed() const { return releasedWhenClosed_; }
  void setReleasedWhenClosed(bool released) { releasedWhenClosed_ = released; }

  NSWindowStyleMask styleMask() const { return styleMask_; }
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }

  // A number unique to this window within the process, never 0.
  NSInteger windowNumber() const { return windowNumber_; }
  // The window's place in the screen's front-to-back order (1 is frontmost), 0 when off screen.
  NSInteger orderedIndex() const;

  // Values that other components attach to the window under keys of their own. They live as long
  // as the window. `associatedValue` answers null when nothing is stored under `key`.
  void setAssociatedValue(const std::string& key, Value value);
  const Value* associatedValue(const std::string& key) const;

 private:
  CGRect frame_;
  NSWindowStyleMask styleMask_;
  std::shared_ptr<NSViewController> contentViewController_;
  std::string title_;
  bool visible_ = false;
  bool releasedWhenClosed_ = true;
  NSInteger windowNumber_;
  const void* lastKeyAndOrderFrontSender_ = nullptr;
  std::map<std::string, Value> associatedValues_;
};

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NSApplicationDelegate.h"
#include "NSWindow.h"

// One window of an interface description.
struct NSNibWindowDescription {
  // Creates the window through its class's designated initialiser.
  std::function<std::shared_ptr<NSWindow>(CGRect, NSWindowStyleMask, NSBackingStoreType, bool)>
      windowClass;
  CGRect contentRect;
  NSWindowStyleMask styleMask = NSWindowStyleMaskTitled;
  std::string title;
  bool visibleAtLaunch = true;
  bool releasedWhenClosed = true;
};

// An interface description: the application delegate it creates and its windows.
struct NSNibDescription {
  std::function<std::shared_ptr<NSApplicationDelegate>()> delegateClass;
  std::vector<NSNibWindowDescription> windows;
};

// What loading a description made. The loader hands these to `NSApp`, which keeps them.
struct NSNibTopLevelObjects {
  std::shared_ptr<NSApplicationDelegate> delegate;
  std::vector<std::shared_ptr<NSWindow>> windows;
};

class NSNib {
 public:
  // The description registered under `name`, or null.
  static const NSNibDescription* named(const std::string& name);

  // Creates the delegate and the windows of `description`, makes the delegate `NSApp`'s, then
  // sends each window `awakeFromNib`. Ordering the visible windows front is left to the caller.
  static NSNibTopLevelObjects instantiate(const NSNibDescription& description);
};

// Registers an interface description under a name at program start; declare one at namespace
// scope in the file that describes the interface.
struct NSNibRegistration {
  NSNibRegistration(std::string name, NSNibDescription description);
};

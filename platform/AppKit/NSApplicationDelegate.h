#pragma once

#include <memory>

class NSApplication;

enum NSApplicationTerminateReply : unsigned {
  NSTerminateCancel = 0,
  NSTerminateNow = 1,
  NSTerminateLater = 2,
};

// The application's delegate. Every answer has the platform's default; subclasses override the
// ones they decide.
class NSApplicationDelegate : public std::enable_shared_from_this<NSApplicationDelegate> {
 public:
  virtual ~NSApplicationDelegate() = default;

  virtual void applicationDidFinishLaunching(NSApplication& /*application*/) {}
  virtual bool applicationShouldTerminateAfterLastWindowClosed(NSApplication& /*application*/) {
    return false;
  }
  virtual NSApplicationTerminateReply applicationShouldTerminate(NSApplication& /*application*/) {
    return NSTerminateNow;
  }
  virtual bool applicationSupportsSecureRestorableState(NSApplication& /*application*/) {
    return false;
  }
  virtual bool applicationShouldHandleReopen(NSApplication& /*application*/,
                                             bool /*hasVisibleWindows*/) {
    return true;
  }
};

#pragma once

#include "FlutterAppDelegate.h"

// The application's delegate, created by the main interface description. It keeps no state; each
// answer below replaces the base delegate's and never consults it. Main thread only.
class AppDelegate : public FlutterAppDelegate {
 public:
  // No: closing the last window leaves the application running.
  bool applicationShouldTerminateAfterLastWindowClosed(NSApplication& sender) override;

  // Always `NSTerminateCancel`. When the window-extension plug-in has a shared instance, its
  // termination operation runs first, with the instance held for the whole call; what it does
  // never changes the answer.
  NSApplicationTerminateReply applicationShouldTerminate(NSApplication& sender) override;

  // Yes.
  bool applicationSupportsSecureRestorableState(NSApplication& sender) override;

  // Always yes. When `hasVisibleWindows` is false, every window of a snapshot of `NSApp`'s window
  // list, in list order, is made visible if it is not, made key and ordered front, and the
  // application is activated once for it; the last window of the list ends as the key window.
  // When it is true, nothing happens.
  bool applicationShouldHandleReopen(NSApplication& sender, bool hasVisibleWindows) override;

  AppDelegate() = default;
};

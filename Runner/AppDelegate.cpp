/*
 * Answers the application's lifecycle questions: it keeps running with no windows, turns every
 * quit request into a cancel after offering it to the window-extension plug-in, and on a reopen
 * with nothing visible brings every window back.
 */
#include "AppDelegate.h"

#include "NSApplication.h"
#include "NSWindow.h"
#include "WindowExtensionPlugin.h"

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed(NSApplication& /*sender*/) {
  return false;
}

NSApplicationTerminateReply AppDelegate::applicationShouldTerminate(NSApplication& /*sender*/) {
  if (auto windowExtension = WindowExtensionPlugin::sharedInstance()) {
    windowExtension->handleTerminateRequest();
  }
  return NSTerminateCancel;
}

bool AppDelegate::applicationSupportsSecureRestorableState(NSApplication& /*sender*/) {
  return true;
}

bool AppDelegate::applicationShouldHandleReopen(NSApplication& /*sender*/, bool hasVisibleWindows) {
  if (hasVisibleWindows) return true;
  for (const auto& window : NSApp->windows()) {
    if (!window->isVisible()) window->setIsVisible(true);
    window->makeKeyAndOrderFront(this);
    // Activation sits inside the loop and runs once per window, so an empty window list leaves the
    // application unactivated.
    NSApp->activateIgnoringOtherApps(true);
  }
  return true;
}

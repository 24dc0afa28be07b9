/*
 * Sets up the main window: it installs the engine's view, wires the channels and plug-ins,
 * reapplies a stored icon choice and hides at its first ordering.
 */
#include "MainFlutterWindow.h"

#include "GeneratedPluginRegistrant.h"
#include "LaunchAtStartupChannel.h"
#include "NSUserDefaults.h"
#include "WindowManagerPlugin.h"

MainFlutterWindow::MainFlutterWindow(CGRect contentRect, NSWindowStyleMask style,
                                     NSBackingStoreType backing, bool defer)
    : NSWindow(contentRect, style, backing, defer), appMethodChannel(), proxyMethodChannel() {}

MainFlutterWindow::~MainFlutterWindow() = default;

void MainFlutterWindow::awakeFromNib() {
  auto flutterViewController = std::make_shared<FlutterViewController>();
  // Saved and reapplied around the controller change so the window keeps the frame it was created
  // with, not one that the new content brings.
  CGRect windowFrame = frame();
  setContentViewController(flutterViewController);
  setFrame(windowFrame, true);

  setupLaunchAtStartupChannel(flutterViewController->engine()->binaryMessenger());
  setupAppMethodChannel(flutterViewController);
  setupProxyMethodChannel(flutterViewController);

  RegisterGeneratedPlugins(*flutterViewController);

  // A stored false, or no stored value at all, leaves the default icon untouched.
  if (NSUserDefaults::standardUserDefaults()->boolForKey("UseLightIcon")) {
    setDockIcon(true);
  }

  NSWindow::awakeFromNib();
}

void MainFlutterWindow::orderWindow(NSWindowOrderingMode mode, NSInteger relativeTo) {
  NSWindow::orderWindow(mode, relativeTo);
  // Runs after the base ordering, on every ordering; whether a given ordering hides the window is
  // left to the plug-in.
  WindowManagerPlugin::hideAtFirstOrdering(*this);
}

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "FlutterMacOS.h"
#include "NSWindow.h"

// The application's main window. It shows the engine's view, sets up the host's three method
// channels and the platform plug-ins when it is loaded, and hides itself at its first ordering.
//
// The window owns the "app" and "proxy" channel objects for its whole life; their handlers refer
// to it only weakly and answer "UNAVAILABLE" once it is gone. It holds no reference to the
// "launch_at_startup" channel, whose handler stays with the engine.
class MainFlutterWindow : public NSWindow {
 public:
  void awakeFromNib() override;
  void orderWindow(NSWindowOrderingMode mode, NSInteger relativeTo) override;
  // Leaves both channel properties empty, then runs the inherited initialiser unchanged.
  MainFlutterWindow(CGRect contentRect, NSWindowStyleMask style, NSBackingStoreType backing,
                    bool defer);
  ~MainFlutterWindow() override;

 private:
  friend struct MainFlutterWindowTesting;

  // Answers one call on a channel of the weak-window pattern, with the window held strongly.
  using WindowCallAnswer = void (*)(MainFlutterWindow& window, const FlutterMethodCall& call,
                                    FlutterResult& result);

  // Creates the channel `name` on the controller's engine, stores it in `property` and installs
  // a handler that holds the window only through a weak reference: once the window is gone it
  // answers "UNAVAILABLE" / "Window unavailable" without reading the call; otherwise `answer`
  // answers it.
  void setupWeakWindowChannel(std::shared_ptr<FlutterMethodChannel>& property,
                              const std::string& name,
                              const std::shared_ptr<FlutterViewController>& flutterViewController,
                              WindowCallAnswer answer);

  // The "app" channel: "setLauncherIcon" runs the icon switch.
  void setupAppMethodChannel(const std::shared_ptr<FlutterViewController>& flutterViewController);
  static void answerAppCall(MainFlutterWindow& window, const FlutterMethodCall& call,
                            FlutterResult& result);

  // The application-icon switch: applies the bundle's icon file and stores `useLightIcon` as the
  // icon choice (true), or falls back to the "AppIcon" image and stores nothing (false).
  bool setDockIcon(bool useLightIcon);

  // The "proxy" channel: "HasProxyValue" answers the system-proxy probe.
  void setupProxyMethodChannel(const std::shared_ptr<FlutterViewController>& flutterViewController);
  static void answerProxyCall(MainFlutterWindow& window, const FlutterMethodCall& call,
                              FlutterResult& result);

  // The system-proxy probe: whether the current system proxy settings switch on an HTTP, HTTPS,
  // SOCKS or automatic-configuration entry with a non-blank host or address, at the top level
  // or in any per-interface set under "__SCOPED__". Never fails; a shortfall answers false.
  bool hasSystemProxyValue();
  static bool hasProxyValue(const Value::Dictionary& settings);
  static bool hasEnabledProxy(const Value::Dictionary& settings, std::string_view enableKey,
                              std::string_view valueKey);
  static bool isEnabled(const Value* value);

  std::shared_ptr<FlutterMethodChannel> appMethodChannel;
  std::shared_ptr<FlutterMethodChannel> proxyMethodChannel;
};

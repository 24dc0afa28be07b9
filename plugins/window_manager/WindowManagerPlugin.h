#pragma once

#include <memory>

#include "FlutterMacOS.h"
#include "NSWindow.h"

// The window-management plug-in: channel "window_manager" ("show", "hide", "isVisible" on the
// application's main window, the first of its window list), and the hide step that keeps a
// window hidden from its first ordering on.
class WindowManagerPlugin : public FlutterPlugin {
 public:
  static void registerWithRegistrar(const std::shared_ptr<FlutterPluginRegistrar>& registrar);

  // The hide step, run after every ordering of `window`: at its first run for a window it makes
  // the window invisible and marks it; once marked it does nothing. Making the window invisible
  // orders it again, which re-enters this step; that nested run does nothing, so the nesting ends
  // with the window hidden.
  static void hideAtFirstOrdering(NSWindow& window);

  void handleMethodCall(const FlutterMethodCall& call, FlutterResult result) override;
};

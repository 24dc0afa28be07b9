#pragma once

#include "NSApplicationDelegate.h"

// The engine's base application delegate. It keeps every answer at the platform's default.
class FlutterAppDelegate : public NSApplicationDelegate {
 public:
  FlutterAppDelegate() = default;
};

#pragma once

#include "FlutterAppDelegate.h"

// The application's delegate, created by the main interface description.
class AppDelegate : public FlutterAppDelegate {
 public:
  AppDelegate() = default;
};

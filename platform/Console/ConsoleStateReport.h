#pragma once

#include "ConsoleValues.h"

class FlutterEngine;
class NSApplication;

// What the console reports for {"system": "state"}: {"windows": [{"class", "title", "frame":
// [x, y, w, h], "visible", "key"}, ...] in window-list order, "activations": how often the
// application was activated, "icon": null or {"source", "width", "height"} of the application
// icon, "plugins": the keys `engine` handed registrars out for, in order (none when `engine` is
// null)}. Whole numbers in frames and sizes are written as integers.
ConsoleJSON consoleStateReport(const NSApplication& application, const FlutterEngine* engine);

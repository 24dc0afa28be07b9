#pragma once

#include <functional>
#include <string_view>

// A seam through which tests watch the platform calls the host makes, in order.
//
// Stand-in operations whose order matters to the host (creating a view controller, reading and
// setting a window's frame, ...) report one short line each, such as "NSWindow.frame". Nothing
// is recorded unless a recorder is installed; the host itself never installs one.
class PlatformTrace {
 public:
  using Recorder = std::function<void(std::string_view)>;

  // Installs `recorder` (an empty function removes it). Main thread only.
  static void setRecorder(Recorder recorder);
  // Reports one event to the installed recorder, if any.
  static void record(std::string_view event);
};

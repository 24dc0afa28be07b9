#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

// A seam through which tests watch the platform calls the host makes, in order.
//
// Stand-in operations whose order matters to the host (creating a view controller, reading and
// setting a window's frame, ...) report one short line each, such as "NSWindow.frame". Nothing
// is recorded unless a recorder is installed; the host itself never installs one. Without a
// recorder a report costs one test of a flag: the line is only put together when it is recorded.
class PlatformTrace {
 public:
  using Recorder = std::function<void(std::string_view)>;

  // Installs `recorder` (an empty function removes it). Main thread only.
  static void setRecorder(Recorder recorder);

  // Reports one event, the concatenation of `parts` (text, or integers written in decimal), to
  // the installed recorder, if any.
  template <typename... Parts>
  static void record(const Parts&... parts) {
    if (!recording_) return;
    std::string line;
    (append(line, parts), ...);
    deliver(line);
  }

 private:
  template <typename Part>
  static void append(std::string& line, const Part& part) {
    if constexpr (std::is_integral_v<Part> || std::is_enum_v<Part>) {
      line += std::to_string(static_cast<long long>(part));
    } else {
      line += std::string_view(part);
    }
  }
  static void deliver(std::string_view line);

  static inline bool recording_ = false;
};

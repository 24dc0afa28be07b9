/*
 * Keeps the one installed recorder in a function-local static and passes each line to it, while
 * `recording_` tells `record` whether one is installed.
 */
#include "PlatformTrace.h"

namespace {
PlatformTrace::Recorder& installedRecorder() {
  static PlatformTrace::Recorder recorder;
  return recorder;
}
}  // namespace

void PlatformTrace::setRecorder(Recorder recorder) {
  // Read before the move below, which leaves `recorder` empty.
  recording_ = static_cast<bool>(recorder);
  installedRecorder() = std::move(recorder);
}

void PlatformTrace::deliver(std::string_view line) {
  if (const auto& recorder = installedRecorder()) recorder(line);
}

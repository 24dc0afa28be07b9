#include "PlatformTrace.h"

namespace {
PlatformTrace::Recorder& installedRecorder() {
  static PlatformTrace::Recorder recorder;
  return recorder;
}
}  // namespace

void PlatformTrace::setRecorder(Recorder recorder) {
  installedRecorder() = std::move(recorder);
}

void PlatformTrace::record(std::string_view event) {
  if (const auto& recorder = installedRecorder()) recorder(event);
}

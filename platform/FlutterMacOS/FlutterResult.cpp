#include "FlutterResult.h"

#include "FlutterBinaryMessenger.h"

FlutterResult::FlutterResult(Sink sink, std::weak_ptr<FlutterBinaryMessenger> faultRecorder)
    : sink_(std::move(sink)), faultRecorder_(std::move(faultRecorder)) {}

FlutterResult::FlutterResult(FlutterResult&& other) noexcept
    : sink_(std::move(other.sink_)),
      faultRecorder_(std::move(other.faultRecorder_)),
      active_(other.active_),
      answered_(other.answered_) {
  other.active_ = false;
}

FlutterResult& FlutterResult::operator=(FlutterResult&& other) noexcept {
  if (this != &other) {
    abandon();
    sink_ = std::move(other.sink_);
    faultRecorder_ = std::move(other.faultRecorder_);
    active_ = other.active_;
    answered_ = other.answered_;
    other.active_ = false;
  }
  return *this;
}

FlutterResult::~FlutterResult() {
  abandon();
}

void FlutterResult::abandon() {
  if (active_ && !answered_) recordFault("a method call was never answered");
  active_ = false;
}

void FlutterResult::recordFault(const std::string& fault) const {
  if (auto messenger = faultRecorder_.lock()) messenger->recordContractFault(fault);
}

void FlutterResult::operator()(FlutterReply reply) {
  if (!active_) return;
  if (answered_) {
    recordFault("a method call was answered twice");
    return;
  }
  answered_ = true;
  if (sink_) sink_(std::move(reply));
}

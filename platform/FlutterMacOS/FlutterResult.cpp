#include "FlutterResult.h"

#include "FlutterCodecs.h"

FlutterResult::FlutterResult(FlutterBinaryReply reply,
                             std::weak_ptr<FlutterBinaryMessenger> faultRecorder)
    : reply_(std::move(reply)), faultRecorder_(std::move(faultRecorder)) {}

FlutterResult::FlutterResult(FlutterResult&& other) noexcept
    : reply_(std::move(other.reply_)),
      faultRecorder_(std::move(other.faultRecorder_)),
      active_(other.active_),
      answered_(other.answered_) {
  other.active_ = false;
}

FlutterResult& FlutterResult::operator=(FlutterResult&& other) noexcept {
  if (this != &other) {
    reply_ = std::move(other.reply_);
    faultRecorder_ = std::move(other.faultRecorder_);
    active_ = other.active_;
    answered_ = other.answered_;
    other.active_ = false;
  }
  return *this;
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
  if (!reply_) return;
  if (const auto* value = std::get_if<Value>(&reply)) {
    reply_(FlutterStandardMethodCodec::encodeSuccessEnvelope(*value));
  } else if (const auto* error = std::get_if<FlutterError>(&reply)) {
    reply_(FlutterStandardMethodCodec::encodeErrorEnvelope(*error));
  } else {
    reply_({});
  }
}

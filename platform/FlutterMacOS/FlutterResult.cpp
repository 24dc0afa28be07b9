#include "FlutterResult.h"

FlutterResult::FlutterResult(Sink sink, FaultReporter reportFault)
    : state_(std::make_unique<State>(State{std::move(sink), std::move(reportFault)})) {}

FlutterResult::~FlutterResult() {
  if (state_ && !state_->answered && state_->reportFault) {
    state_->reportFault("a method call was never answered");
  }
}

void FlutterResult::operator()(FlutterReply reply) {
  if (!state_) return;
  if (state_->answered) {
    if (state_->reportFault) state_->reportFault("a method call was answered twice");
    return;
  }
  state_->answered = true;
  if (state_->sink) state_->sink(std::move(reply));
}

/*
 * Connects a reply object to the delivery it answers into and keeps that connection correct.
 * Closing a delivery disconnects its reply and points the reply at the messenger, which only
 * records faults. Moving a reply reconnects the delivery to the new object. A second answer is
 * reported to whichever messenger can still be reached.
 */
#include "FlutterBinaryReply.h"

#include <new>

#include "FlutterBinaryMessenger.h"

void FlutterBinaryDelivery::close() {
  if (reply == nullptr) return;
  reply->delivery_ = nullptr;
  // A kept reply records a second answer for as long as the messenger lives.
  try {
    // The Elsewhere made here has an empty answer function, so a later first answer is dropped. A
    // later second answer still reaches the messenger, and only while the messenger's weak
    // reference holds.
    reply->elsewhere_ = std::make_unique<FlutterBinaryReply::Elsewhere>(
        FlutterBinaryReply::Elsewhere{nullptr, messenger.weak_from_this()});
  } catch (const std::bad_alloc&) {
    // The second answer then goes unrecorded; the call is over all the same.
  }
  reply = nullptr;
}

FlutterBinaryReply::FlutterBinaryReply(std::function<void(std::vector<std::uint8_t>)> answer,
                                       std::weak_ptr<FlutterBinaryMessenger> faultRecorder)
    : elsewhere_(
          std::make_unique<Elsewhere>(Elsewhere{std::move(answer), std::move(faultRecorder)})) {}

FlutterBinaryReply& FlutterBinaryReply::operator=(FlutterBinaryReply&& other) noexcept {
  if (this == &other) return *this;
  // Disconnects this reply's old delivery before taking over the other reply's delivery, so the
  // old delivery does not point at a reply that no longer answers it.
  if (delivery_ != nullptr) delivery_->reply = nullptr;
  delivery_ = other.delivery_;
  elsewhere_ = std::move(other.elsewhere_);
  answered_ = other.answered_;
  if (delivery_ != nullptr) {
    delivery_->reply = this;
    other.delivery_ = nullptr;
  }
  return *this;
}

void FlutterBinaryReply::answeredTwice() const {
  const char* fault = "a method call was answered twice";
  if (delivery_ != nullptr) {
    delivery_->messenger.recordContractFault(fault);
  } else if (auto messenger = elsewhere_ ? elsewhere_->faultRecorder.lock() : nullptr) {
    messenger->recordContractFault(fault);
  }
}

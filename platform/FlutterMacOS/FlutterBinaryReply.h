#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FlutterBinaryMessenger;
class FlutterBinaryReply;

// One delivery of a message to its handler, in progress: where the answer goes. It lives in the
// messenger's frame for the call and is linked with the one reply object that answers it, so that
// answering allocates nothing. Closing it unlinks a reply the handler kept.
struct FlutterBinaryDelivery {
  explicit FlutterBinaryDelivery(FlutterBinaryMessenger& owner) : messenger(owner) {}
  FlutterBinaryDelivery(const FlutterBinaryDelivery&) = delete;
  FlutterBinaryDelivery& operator=(const FlutterBinaryDelivery&) = delete;
  ~FlutterBinaryDelivery() { close(); }

  // Ends the delivery: a reply still linked answers nothing from now on, and records a second
  // answer with the messenger for as long as the messenger lives.
  void close();

  FlutterBinaryMessenger& messenger;
  FlutterBinaryReply* reply = nullptr;  // the reply object linked with this delivery, if any
  bool answered = false;
  std::vector<std::uint8_t> answer;
};

// The reply callback handed to a binary message handler: the encoded reply, the empty vector being
// the empty reply. Move-only, and to be answered exactly once, before the handler returns. The
// first answer counts; a second one is dropped and recorded as a contract fault with the messenger.
// An answer given after the handler returned is dropped: the messenger has already recorded the
// call as unanswered. A moved-from reply answers nothing.
class FlutterBinaryReply {
 public:
  // Answers into `delivery`, which must stay open while the reply is linked with it.
  explicit FlutterBinaryReply(FlutterBinaryDelivery& delivery) : delivery_(&delivery) {
    delivery.reply = this;
  }
  // Hands the answer to `answer` and records contract faults with `faultRecorder`: for a message
  // handed to a handler directly rather than delivered by a messenger.
  FlutterBinaryReply(std::function<void(std::vector<std::uint8_t>)> answer,
                     std::weak_ptr<FlutterBinaryMessenger> faultRecorder);

  FlutterBinaryReply(FlutterBinaryReply&& other) noexcept
      : delivery_(other.delivery_),
        elsewhere_(std::move(other.elsewhere_)),
        answered_(other.answered_) {
    if (delivery_ != nullptr) {
      delivery_->reply = this;
      other.delivery_ = nullptr;
    }
  }
  FlutterBinaryReply& operator=(FlutterBinaryReply&& other) noexcept;
  FlutterBinaryReply(const FlutterBinaryReply&) = delete;
  FlutterBinaryReply& operator=(const FlutterBinaryReply&) = delete;
  ~FlutterBinaryReply() {
    if (delivery_ != nullptr) delivery_->reply = nullptr;
  }

  void operator()(std::vector<std::uint8_t> reply) {
    if (answered_) return answeredTwice();
    answered_ = true;
    if (delivery_ != nullptr) {
      delivery_->answered = true;
      delivery_->answer = std::move(reply);
    } else if (elsewhere_ != nullptr && elsewhere_->answer) {
      elsewhere_->answer(std::move(reply));
    }
  }

  bool answered() const { return answered_; }

 private:
  friend struct FlutterBinaryDelivery;

  // Where a reply goes that is not linked with a delivery in progress.
  struct Elsewhere {
    std::function<void(std::vector<std::uint8_t>)> answer;  // may be empty
    std::weak_ptr<FlutterBinaryMessenger> faultRecorder;
  };

  [[gnu::cold]] void answeredTwice() const;

  FlutterBinaryDelivery* delivery_ = nullptr;
  // Set for a reply made elsewhere, and for one its handler kept past the end of its delivery;
  // on the heap, so that the reply a messenger hands out stays small and quick to move.
  std::unique_ptr<Elsewhere> elsewhere_;
  bool answered_ = false;
};

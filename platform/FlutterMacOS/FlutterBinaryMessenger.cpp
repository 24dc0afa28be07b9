/*
 * Keeps one heap-allocated handler per channel and delivers messages to it. It counts the
 * deliveries in progress, so a handler that is replaced or removed from within a running handler
 * is parked in retired_ rather than destroyed during its own call. Replies travel through a
 * FlutterBinaryDelivery, which deliverFromInterfaceLayer closes after the handler returns.
 */
#include "FlutterBinaryMessenger.h"

void FlutterBinaryMessenger::setMessageHandlerOnChannel(const std::string& channel,
                                                        FlutterBinaryMessageHandler handler) {
  auto found = handlers_.find(channel);
  if (found != handlers_.end()) {
    // Outside a delivery, the old handler is destroyed right here by erase.
    if (deliveriesInProgress_ > 0) retired_.push_back(std::move(found->second));
    handlers_.erase(found);
  }
  if (handler) {
    handlers_.emplace(channel,
                      std::make_unique<const FlutterBinaryMessageHandler>(std::move(handler)));
  }
}

bool FlutterBinaryMessenger::hasHandlerOnChannel(const std::string& channel) const {
  return handlers_.find(channel) != handlers_.end();
}

void FlutterBinaryMessenger::sendOnChannel(const std::string& channel,
                                           const std::vector<std::uint8_t>& message) {
  // lock yields null when no layer was connected or the connected one has been destroyed, and then
  // the message is dropped.
  if (auto connection = interfaceLayer_.lock()) connection->receiveMessage(channel, message);
}

std::vector<std::uint8_t> FlutterBinaryMessenger::deliverFromInterfaceLayer(
    const std::string& channel, const std::vector<std::uint8_t>& message) {
  auto found = handlers_.find(channel);
  if (found == handlers_.end()) return {};
  const FlutterBinaryMessageHandler& handler = *found->second;

  FlutterBinaryDelivery delivery(*this);
  // Counted down however the handler leaves, so that retired handlers are released in the end.
  struct InProgress {
    explicit InProgress(FlutterBinaryMessenger& owner) : messenger(owner) {
      ++messenger.deliveriesInProgress_;
    }
    ~InProgress() {
      if (--messenger.deliveriesInProgress_ == 0 && !messenger.retired_.empty()) {
        // Moved out first: releasing a handler may install or remove handlers in turn.
        std::vector<Handler> released = std::move(messenger.retired_);
      }
    }
    FlutterBinaryMessenger& messenger;
  };
  {
    InProgress inProgress(*this);
    // `handler` stays valid even if this call replaces it, because a replaced handler waits in
    // retired_ until the counter reaches zero.
    handler(message, FlutterBinaryReply(delivery));
  }
  // The delivery is closed before it is checked, so an answer given later is dropped.
  delivery.close();
  if (!delivery.answered) {
    recordContractFault("a method call was not answered before its handler returned");
  }
  return std::move(delivery.answer);
}

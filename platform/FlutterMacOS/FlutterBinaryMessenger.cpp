#include "FlutterBinaryMessenger.h"

void FlutterBinaryMessenger::setMessageHandlerOnChannel(const std::string& channel,
                                                        FlutterBinaryMessageHandler handler) {
  if (handler) {
    handlers_[channel] = std::make_shared<const FlutterBinaryMessageHandler>(std::move(handler));
  } else {
    handlers_.erase(channel);
  }
}

bool FlutterBinaryMessenger::hasHandlerOnChannel(const std::string& channel) const {
  return handlers_.find(channel) != handlers_.end();
}

void FlutterBinaryMessenger::sendOnChannel(const std::string& channel,
                                           const std::vector<std::uint8_t>& message) {
  if (auto connection = interfaceLayer_.lock()) connection->receiveMessage(channel, message);
}

std::vector<std::uint8_t> FlutterBinaryMessenger::deliverFromInterfaceLayer(
    const std::string& channel, const std::vector<std::uint8_t>& message) {
  auto found = handlers_.find(channel);
  if (found == handlers_.end()) return {};

  struct Exchange {
    bool handlerReturned = false;
    bool answered = false;
    std::vector<std::uint8_t> reply;
  };
  auto exchange = std::make_shared<Exchange>();
  // Held, so that a handler replacing itself while it runs stays alive until it returns.
  std::shared_ptr<const FlutterBinaryMessageHandler> handler = found->second;
  (*handler)(message, [exchange](std::vector<std::uint8_t> reply) {
    // A late answer belongs to a call already recorded as unanswered when its handler returned.
    if (exchange->handlerReturned || exchange->answered) return;
    exchange->answered = true;
    exchange->reply = std::move(reply);
  });
  exchange->handlerReturned = true;
  if (!exchange->answered) {
    recordContractFault("a method call was not answered before its handler returned");
  }
  return std::move(exchange->reply);
}

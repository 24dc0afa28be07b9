#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "FlutterBinaryReply.h"

// Handles one encoded message and answers it through the reply callback.
using FlutterBinaryMessageHandler =
    std::function<void(const std::vector<std::uint8_t>& message, FlutterBinaryReply reply)>;

// Receives what the host sends to the interface layer.
class FlutterInterfaceLayerConnection {
 public:
  virtual ~FlutterInterfaceLayerConnection() = default;
  // An encoded message the host sent on `channel` (a method call, for method channels).
  virtual void receiveMessage(const std::string& channel,
                              const std::vector<std::uint8_t>& message) = 0;
};

// The engine's binary messenger: one handler per channel name, in both directions.
//
// Handlers stay registered under their channel name until replaced, whatever happens to the
// channel object that installed them, for as long as the messenger (the engine) lives. All calls
// happen on the main thread.
class FlutterBinaryMessenger : public std::enable_shared_from_this<FlutterBinaryMessenger> {
 public:
  // Installs `handler` for messages the interface layer sends on `channel`; an empty handler
  // removes the one installed. A handler replaced or removed while a message is being delivered
  // stays alive until every delivery in progress has returned.
  void setMessageHandlerOnChannel(const std::string& channel, FlutterBinaryMessageHandler handler);
  bool hasHandlerOnChannel(const std::string& channel) const;

  // Sends `message` to the interface layer on `channel`. Dropped when no interface layer is
  // connected.
  void sendOnChannel(const std::string& channel, const std::vector<std::uint8_t>& message);

  // Delivers a message from the interface layer and answers the handler's encoded reply once the
  // handler has returned. A channel without a handler answers the empty reply. A handler that
  // does not answer before it returns (whether it dropped its reply callback or kept it) breaks
  // the engine's contract: that is recorded in `contractFaults` as the handler returns, and the
  // caller receives the empty reply; an answer given later is dropped.
  std::vector<std::uint8_t> deliverFromInterfaceLayer(const std::string& channel,
                                                      const std::vector<std::uint8_t>& message);

  // Connects the interface layer that receives `sendOnChannel` messages (held weakly).
  void connectInterfaceLayer(const std::shared_ptr<FlutterInterfaceLayerConnection>& connection) {
    interfaceLayer_ = connection;
  }

  // Contract faults seen so far (replies answered twice or never), for tests.
  const std::vector<std::string>& contractFaults() const { return contractFaults_; }
  void recordContractFault(const std::string& fault) { contractFaults_.push_back(fault); }

 private:
  using Handler = std::unique_ptr<const FlutterBinaryMessageHandler>;

  // Each handler lives on the heap, so that replacing the one that is running leaves it in place.
  std::unordered_map<std::string, Handler> handlers_;
  // Handlers replaced or removed during a delivery, released once no delivery is in progress.
  std::vector<Handler> retired_;
  int deliveriesInProgress_ = 0;
  std::weak_ptr<FlutterInterfaceLayerConnection> interfaceLayer_;
  std::vector<std::string> contractFaults_;
};

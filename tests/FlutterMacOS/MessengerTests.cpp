// The binary messenger, method channels and the answer-once contract of replies.

#include <gtest/gtest.h>

#include "FlutterMacOS.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Standard method-codec bytes for a call; arguments default to null.
Bytes encodedCall(const std::string& method, const Value& arguments = {}) {
  return FlutterStandardMethodCodec::encodeMethodCall(FlutterMethodCall(method, arguments));
}

// Decodes a reply envelope. If it cannot be decoded, the test failure is recorded and a
// placeholder text is returned, so the comparison fails instead of std::get being reached.
Value successValue(const Bytes& reply) {
  auto envelope = FlutterStandardMethodCodec::decodeEnvelope(reply);
  EXPECT_TRUE(envelope) << envelope.error;
  return envelope ? std::get<Value>(*envelope.value) : Value("<undecodable>");
}

// The channel object is destroyed at the closing brace, but the handler it installed stays
// registered on the messenger and still answers.
TEST(Messenger, HandlerOutlivesTheChannelObjectThatInstalledIt) {
  auto engine = std::make_shared<FlutterEngine>();
  auto messenger = engine->binaryMessenger();
  {
    auto channel = FlutterMethodChannel::methodChannelWithName("echo", messenger);
    channel->setMethodCallHandler(
        [](const FlutterMethodCall& call, FlutterResult result) { result(call.arguments()); });
  }
  EXPECT_EQ(successValue(messenger->deliverFromInterfaceLayer("echo", encodedCall("m", Value(5)))),
            Value(5));
  EXPECT_TRUE(messenger->contractFaults().empty());
}

// A channel with no handler answers with an empty byte vector.
TEST(Messenger, ChannelWithoutHandlerAnswersTheEmptyReply) {
  auto engine = std::make_shared<FlutterEngine>();
  EXPECT_TRUE(
      engine->binaryMessenger()->deliverFromInterfaceLayer("nobody", encodedCall("m")).empty());
}

// Bytes that do not decode as a call get a MALFORMED_MESSAGE error envelope, and the handler never
// runs.
TEST(Messenger, MalformedBytesNeverReachTheHandler) {
  auto engine = std::make_shared<FlutterEngine>();
  auto messenger = engine->binaryMessenger();
  int calls = 0;
  FlutterMethodChannel::methodChannelWithName("c", messenger)
      ->setMethodCallHandler([&calls](const FlutterMethodCall&, FlutterResult result) {
        ++calls;
        result(nullptr);
      });
  auto reply = messenger->deliverFromInterfaceLayer("c", Bytes{0x03, 0x01});
  auto envelope = FlutterStandardMethodCodec::decodeEnvelope(reply);
  ASSERT_TRUE(envelope);
  EXPECT_EQ(std::get<FlutterError>(*envelope.value).code(), "MALFORMED_MESSAGE");
  EXPECT_EQ(calls, 0);
}

// Each misuse adds one fault. For a double answer, the first answer is what the sender gets. A
// reply never given leaves the sender an empty reply. A reply kept past its handler counts as a
// fault once the handler returns, and nothing more is added when it is later answered or
// destroyed.
TEST(Messenger, RepliesAnsweredTwiceNeverOrLateAreContractFaults) {
  auto engine = std::make_shared<FlutterEngine>();
  auto messenger = engine->binaryMessenger();
  std::optional<FlutterResult> kept;
  auto install = [&](const std::string& name, FlutterMethodCallHandler handler) {
    FlutterMethodChannel::methodChannelWithName(name, messenger)
        ->setMethodCallHandler(std::move(handler));
  };
  install("twice", [](const FlutterMethodCall&, FlutterResult result) {
    result(Value(1));
    result(Value(2));
  });
  install("never", [](const FlutterMethodCall&, FlutterResult) {});
  install("late", [&kept](const FlutterMethodCall&, FlutterResult result) {
    // Moves the result out so it can be answered after the delivery has already returned.
    kept.emplace(std::move(result));
  });

  EXPECT_EQ(successValue(messenger->deliverFromInterfaceLayer("twice", encodedCall("m"))), Value(1))
      << "the first answer counts";
  ASSERT_EQ(messenger->contractFaults().size(), 1u);

  EXPECT_TRUE(messenger->deliverFromInterfaceLayer("never", encodedCall("m")).empty());
  ASSERT_EQ(messenger->contractFaults().size(), 2u);

  EXPECT_TRUE(messenger->deliverFromInterfaceLayer("late", encodedCall("m")).empty());
  EXPECT_EQ(messenger->contractFaults().size(), 3u)
      << "a kept reply is a fault as soon as its handler returns unanswered";
  (*kept)(Value(3));
  // Destroying the kept result must not record a second fault.
  kept.reset();
  EXPECT_EQ(messenger->contractFaults().size(), 3u) << "answering or dropping it later adds none";
}

// Faults follow the reply object itself. A second raw answer is a fault, an answer given through a
// moved-to reply counts as the answer, and answering again after the handler returns is a second
// fault.
TEST(Messenger, RawRepliesKeepTheContractWhereverTheyAreKept) {
  auto engine = std::make_shared<FlutterEngine>();
  auto messenger = engine->binaryMessenger();
  std::optional<FlutterBinaryReply> kept;
  messenger->setMessageHandlerOnChannel("twice", [](const Bytes&, FlutterBinaryReply reply) {
    reply(Bytes{0x00, 0x00});
    reply(Bytes{0x00, 0x01});
  });
  messenger->setMessageHandlerOnChannel("keptAnswered",
                                        [&kept](const Bytes&, FlutterBinaryReply reply) {
                                          // The moved-from reply is dropped at the end of the
                                          // handler unanswered, which must not count as a missing
                                          // answer.
                                          FlutterBinaryReply moved(std::move(reply));
                                          moved(Bytes{0x00, 0x02});
                                          kept.emplace(std::move(moved));
                                        });

  EXPECT_EQ(messenger->deliverFromInterfaceLayer("twice", Bytes{}), (Bytes{0x00, 0x00}));
  ASSERT_EQ(messenger->contractFaults().size(), 1u);

  EXPECT_EQ(messenger->deliverFromInterfaceLayer("keptAnswered", Bytes{}), (Bytes{0x00, 0x02}))
      << "an answer given through a moved reply counts";
  EXPECT_EQ(messenger->contractFaults().size(), 1u);
  (*kept)(Bytes{0x00, 0x03});
  EXPECT_EQ(messenger->contractFaults().size(), 2u)
      << "answering again after the handler returned is still a second answer";

  // Dropping both pointers leaves the messenger destroyed, so the kept reply must not keep it
  // alive or reach into it.
  engine.reset();
  messenger.reset();
  (*kept)(Bytes{0x00, 0x04});  // the messenger is gone: nothing to record, nothing to reach
}

// A handler may deliver another message while it runs, and may replace and remove its own
// registration first. The inner answer goes out through the outer reply, and the handler's
// captured label is still readable after the removal.
TEST(Messenger, DeliveriesNestAndAHandlerMayReplaceItselfWhileItRuns) {
  auto engine = std::make_shared<FlutterEngine>();
  auto messenger = engine->binaryMessenger();
  auto inner = FlutterMethodChannel::methodChannelWithName("inner", messenger);
  inner->setMethodCallHandler(
      [](const FlutterMethodCall& call, FlutterResult result) { result(call.arguments()); });
  auto label = std::make_shared<std::string>("outer");
  // Capturing the messenger ties it to its own handler while that handler is installed; the
  // removal below ends that.
  messenger->setMessageHandlerOnChannel("outer", [label, messenger](const Bytes&,
                                                                    FlutterBinaryReply reply) {
    // Replacing and then removing itself leaves this handler, and what it holds, alive until
    // it returns.
    messenger->setMessageHandlerOnChannel("outer", [](const Bytes&, FlutterBinaryReply) {});
    messenger->setMessageHandlerOnChannel("outer", nullptr);
    Bytes answer = messenger->deliverFromInterfaceLayer("inner", encodedCall("m", Value(*label)));
    reply(std::move(answer));
  });

  EXPECT_EQ(successValue(messenger->deliverFromInterfaceLayer("outer", encodedCall("m"))),
            Value("outer"));
  // The removal made during the run still holds after the handler returns.
  EXPECT_FALSE(messenger->hasHandlerOnChannel("outer"));
  EXPECT_TRUE(messenger->contractFaults().empty());
}

// invokeMethod sends toward the interface layer, and the connection records the channel of each
// message it receives.
TEST(Messenger, MessagesToTheInterfaceLayerReachItsConnection) {
  struct Connection : FlutterInterfaceLayerConnection {
    std::vector<std::string> channels;
    void receiveMessage(const std::string& channel, const std::vector<std::uint8_t>&) override {
      channels.push_back(channel);
    }
  };
  auto engine = std::make_shared<FlutterEngine>();
  auto connection = std::make_shared<Connection>();
  engine->binaryMessenger()->connectInterfaceLayer(connection);
  FlutterMethodChannel::methodChannelWithName("events", engine->binaryMessenger())
      ->invokeMethod("tick");
  EXPECT_EQ(connection->channels, std::vector<std::string>{"events"});
}

// Keys are kept in the order registrarForPlugin was called.
TEST(Registry, RecordsEveryKeyInOrder) {
  auto engine = std::make_shared<FlutterEngine>();
  engine->registrarForPlugin("A");
  engine->registrarForPlugin("B");
  EXPECT_EQ(engine->registeredPluginKeys(), (std::vector<std::string>{"A", "B"}));
}

}  // namespace

// The binary messenger, method channels and the answer-once contract of replies.

#include <gtest/gtest.h>

#include "FlutterMacOS.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes encodedCall(const std::string& method, const Value& arguments = {}) {
  return FlutterStandardMethodCodec::encodeMethodCall(FlutterMethodCall(method, arguments));
}

Value successValue(const Bytes& reply) {
  auto envelope = FlutterStandardMethodCodec::decodeEnvelope(reply);
  EXPECT_TRUE(envelope) << envelope.error;
  return envelope ? std::get<Value>(*envelope.value) : Value("<undecodable>");
}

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

TEST(Messenger, ChannelWithoutHandlerAnswersTheEmptyReply) {
  auto engine = std::make_shared<FlutterEngine>();
  EXPECT_TRUE(
      engine->binaryMessenger()->deliverFromInterfaceLayer("nobody", encodedCall("m")).empty());
}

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
  kept.reset();
  EXPECT_EQ(messenger->contractFaults().size(), 3u) << "answering or dropping it later adds none";
}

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

TEST(Registry, RecordsEveryKeyInOrder) {
  auto engine = std::make_shared<FlutterEngine>();
  engine->registrarForPlugin("A");
  engine->registrarForPlugin("B");
  EXPECT_EQ(engine->registeredPluginKeys(), (std::vector<std::string>{"A", "B"}));
}

}  // namespace

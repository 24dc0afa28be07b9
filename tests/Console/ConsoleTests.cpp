// The console in process: request forms, events, tagged values and bad requests.

#include <gtest/gtest.h>

#include <sstream>

#include "FlutterConsole.h"
#include "FlutterMacOS.h"
#include "NSApplication.h"

namespace {

using JSON = ConsoleJSON;

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NSApplication::resetForTesting();
    console = std::make_shared<FlutterConsole>(input, output);
    engine = std::make_shared<FlutterEngine>();
    console->engineDidStart(engine);
    auto messenger = engine->binaryMessenger();
    FlutterMethodChannel::methodChannelWithName("echo", messenger)
        ->setMethodCallHandler([](const FlutterMethodCall& call, FlutterResult result) {
          if (call.method() == "fail") {
            result(
                FlutterError::errorWithCode("BROKEN", "it broke", Value(Value::Int32List{1, 2})));
          } else if (call.method() == "echo") {
            result(call.arguments());
          } else {
            result(FlutterMethodNotImplemented);
          }
        });
    auto events = FlutterMethodChannel::methodChannelWithName("events", messenger);
    events->setMethodCallHandler([events](const FlutterMethodCall&, FlutterResult result) {
      events->invokeMethod("first", Value(1));
      events->invokeMethod("second");
      result(nullptr);
    });
  }
  void TearDown() override {
    engine->binaryMessenger()->setMessageHandlerOnChannel("events", nullptr);
    NSApplication::resetForTesting();
  }

  std::vector<JSON> lines(const std::string& request) {
    std::vector<JSON> parsed;
    for (const auto& line : console->handleLine(request)) parsed.push_back(JSON::parse(line));
    return parsed;
  }
  JSON response(const std::string& request) { return lines(request).back(); }

  std::istringstream input;
  std::ostringstream output;
  std::shared_ptr<FlutterConsole> console;
  std::shared_ptr<FlutterEngine> engine;
};

TEST_F(ConsoleTest, AnswersCallsWithResultsErrorsAndNotImplemented) {
  EXPECT_EQ(
      response(
          R"({"channel": "echo", "method": "echo", "arguments": {"a": [1, 2.5, "x", null, true]}})"),
      JSON::parse(R"({"result": {"a": [1, 2.5, "x", null, true]}})"));
  EXPECT_EQ(response(R"({"channel": "echo", "method": "echo"})"),
            JSON::parse(R"({"result": null})"));
  EXPECT_EQ(response(R"({"channel": "echo", "method": "fail", "id": [1]})"),
            JSON::parse(R"({"error": {"code": "BROKEN", "message": "it broke",
                                       "details": {"$int32s": [1, 2]}}, "id": [1]})"));
  EXPECT_EQ(response(R"({"channel": "echo", "method": "other"})"),
            JSON::parse(R"({"notImplemented": true})"));
  EXPECT_EQ(response(R"({"channel": "nobody", "method": "m"})"),
            JSON::parse(R"({"notImplemented": true})"));
}

TEST_F(ConsoleTest, KeepsIntegersAndFloatsApart) {
  EXPECT_EQ(
      response(
          R"({"channel": "echo", "method": "echo", "arguments": [1, 1.0, 1e2, 9007199254740993]})")
          .dump(),
      R"({"result":[1,1.0,100.0,9007199254740993]})");
}

TEST_F(ConsoleTest, SendsRawMessagesAsTheyStand) {
  // "echo" with arguments true.
  EXPECT_EQ(response(R"({"channel": "echo", "message": "07046563686f01"})"),
            JSON::parse(R"({"reply": "0001"})"));
  EXPECT_EQ(response(R"({"channel": "echo", "message": "07056f7468657200"})"),
            JSON::parse(R"({"reply": ""})"));
  JSON malformed = response(R"({"channel": "echo", "message": "ff"})");
  EXPECT_EQ(malformed["reply"].get<std::string>().substr(0, 2), "01") << malformed.dump();
}

TEST_F(ConsoleTest, WritesEventsBeforeTheResponseThatCausedThem) {
  auto written = lines(R"({"channel": "events", "method": "go"})");
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[0],
            JSON::parse(R"({"event": {"channel": "events", "method": "first", "arguments": 1}})"));
  EXPECT_EQ(
      written[1],
      JSON::parse(R"({"event": {"channel": "events", "method": "second", "arguments": null}})"));
  EXPECT_EQ(written[2], JSON::parse(R"({"result": null})"));
  EXPECT_EQ(lines(R"({"system": "state"})").size(), 1u) << "events are written once";
}

TEST_F(ConsoleTest, TagsValuesJSONCannotHold) {
  struct Case {
    const char* name;
    Value value;
    const char* json;
  };
  const std::vector<Case> cases = {
      {"data", Value(Value::Data{0x00, 0xab}), R"({"$data": "00ab"})"},
      {"int64 list", Value(Value::Int64List{-1}), R"({"$int64s": [-1]})"},
      {"float32 list", Value(Value::Float32List{0.5f}), R"({"$float32s": [0.5]})"},
      {"float64 list", Value(Value::Float64List{2.5}), R"({"$float64s": [2.5]})"},
      {"non-text key", Value(Value::Dictionary{{Value(1), Value("one")}}),
       R"({"$map": [[1, "one"]]})"},
      {"repeated text key",
       Value(Value::Dictionary{{Value("k"), Value(1)}, {Value("k"), Value(2)}}),
       R"({"$map": [["k", 1], ["k", 2]]})"},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(consoleJSONFromValue(row.value), JSON::parse(row.json)) << row.name;
  }
}

TEST_F(ConsoleTest, RefusesBadRequestsAndGoesOn) {
  const std::vector<std::string> bad = {
      "",
      "not json",
      "[]",
      "\"text\"",
      R"({})",
      R"({"channel": "echo"})",
      R"({"channel": 1, "method": "echo"})",
      R"({"channel": "echo", "method": "echo", "extra": 1})",
      R"({"channel": "echo", "message": "abc"})",
      R"({"channel": "echo", "message": "zz"})",
      R"({"channel": "echo", "method": "echo", "arguments": 18446744073709551615})",
      R"({"system": "unknown"})",
      R"({"system": "reopen"})",
      R"({"system": "reopen", "hasVisibleWindows": 1})",
      R"({"system": "order", "window": 0, "mode": "above"})",
      R"({"system": "close", "window": -1})",
      R"({"system": "state", "more": true})",
  };
  for (const auto& request : bad) {
    auto written = lines(request);
    ASSERT_EQ(written.size(), 1u) << request;
    EXPECT_EQ(written[0]["error"]["code"], "BAD_REQUEST") << request;
  }
  std::string deep(kMaximumValueNesting + 1, '[');
  deep += std::string(kMaximumValueNesting + 1, ']');
  EXPECT_EQ(response(R"({"channel": "echo", "method": "echo", "arguments": )" + deep +
                     "}")["error"]["code"],
            "BAD_REQUEST");
  EXPECT_EQ(response(R"({"channel": "echo", "method": "echo", "arguments": 1, "id": 3})"),
            JSON::parse(R"({"result": 1, "id": 3})"));
}

TEST_F(ConsoleTest, ReadsLinesFromItsInputUntilItEnds) {
  std::string tooLong = R"({"channel": "echo", "method": "echo", "arguments": ")" +
                        std::string(FlutterConsole::kMaximumLineLength, 'x') + "\"}";
  input.str(R"({"channel": "echo", "method": "echo", "arguments": 1})"
            "\r\n" +
            tooLong + "\n" + R"({"channel": "echo", "method": "echo", "arguments": 2})");
  EXPECT_TRUE(console->handleNextEvent());
  EXPECT_TRUE(console->handleNextEvent());
  EXPECT_TRUE(console->handleNextEvent());
  EXPECT_FALSE(console->handleNextEvent());
  std::istringstream written(output.str());
  std::vector<JSON> out;
  for (std::string line; std::getline(written, line);) out.push_back(JSON::parse(line));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], JSON::parse(R"({"result": 1})"));
  EXPECT_EQ(out[1]["error"]["code"], "BAD_REQUEST");
  EXPECT_EQ(out[2], JSON::parse(R"({"result": 2})"));
}

}  // namespace

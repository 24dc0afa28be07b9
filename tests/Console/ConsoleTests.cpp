// The console in process: request forms, events, tagged values and bad requests.

#include <gtest/gtest.h>

#include <sstream>

#include "FlutterConsole.h"
#include "FlutterMacOS.h"
#include "NSApplication.h"

namespace {

using JSON = ConsoleJSON;

// Each test gets a fresh console on in-memory streams and an engine with two channels: "echo"
// answers by method name, and "events" sends two calls back out before it answers.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The app-wide state is reset both here and in TearDown, so no test sees what another left
    // behind.
    NSApplication::resetForTesting();
    console = std::make_shared<FlutterConsole>(input, output);
    engine = std::make_shared<FlutterEngine>();
    // Requests the console handles reach the handlers registered on this engine's messenger.
    console->engineDidStart(engine);
    auto messenger = engine->binaryMessenger();
    FlutterMethodChannel::methodChannelWithName("echo", messenger)
        ->setMethodCallHandler([](const FlutterMethodCall& call, FlutterResult result) {
          if (call.method() == "fail") {
            // The details are an Int32List so that the response shows its JSON tag, "$int32s".
            result(
                FlutterError::errorWithCode("BROKEN", "it broke", Value(Value::Int32List{1, 2})));
          } else if (call.method() == "echo") {
            result(call.arguments());
          } else {
            // Any other method falls through to notImplemented; a channel with no handler gives
            // the same response (the "nobody" case).
            result(FlutterMethodNotImplemented);
          }
        });
    auto events = FlutterMethodChannel::methodChannelWithName("events", messenger);
    // The handler captures its own channel, and TearDown removes it so that the captured pointer
    // is released.
    events->setMethodCallHandler([events](const FlutterMethodCall&, FlutterResult result) {
      // These calls go out while the request is still being handled; the console writes them as
      // event lines ahead of the response.
      events->invokeMethod("first", Value(1));
      events->invokeMethod("second");
      result(nullptr);
    });
  }
  // Removing the "events" handler releases the channel that its handler captured.
  void TearDown() override {
    engine->binaryMessenger()->setMessageHandlerOnChannel("events", nullptr);
    NSApplication::resetForTesting();
  }

  // handleLine returns any event lines first and the response last, which is why response takes
  // back().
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

// Arguments echo back unchanged, even nested mixed lists. Missing arguments give a null result. An
// id is echoed next to an error as well as next to a result.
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

// The dumped text is compared rather than parsed JSON, so 1 and 1.0 must stay distinct. 1e2
// becomes the float 100.0, and 9007199254740993, one more than the largest integer a double holds
// exactly, survives as an integer.
TEST_F(ConsoleTest, KeepsIntegersAndFloatsApart) {
  EXPECT_EQ(
      response(
          R"({"channel": "echo", "method": "echo", "arguments": [1, 1.0, 1e2, 9007199254740993]})")
          .dump(),
      R"({"result":[1,1.0,100.0,9007199254740993]})");
}

// A "message" request sends its hex bytes as they stand and answers with the raw reply bytes in
// hex; an empty reply comes back as "".
TEST_F(ConsoleTest, SendsRawMessagesAsTheyStand) {
  // "echo" with arguments true.
  EXPECT_EQ(response(R"({"channel": "echo", "message": "07046563686f01"})"),
            JSON::parse(R"({"reply": "0001"})"));
  EXPECT_EQ(response(R"({"channel": "echo", "message": "07056f7468657200"})"),
            JSON::parse(R"({"reply": ""})"));
  // Undecodable bytes still produce a reply rather than BAD_REQUEST, and only its first byte, the
  // error-envelope kind, is checked.
  JSON malformed = response(R"({"channel": "echo", "message": "ff"})");
  EXPECT_EQ(malformed["reply"].get<std::string>().substr(0, 2), "01") << malformed.dump();
}

// The "events" handler sends two calls before it answers, so three lines come back in order: two
// events, then the result.
TEST_F(ConsoleTest, WritesEventsBeforeTheResponseThatCausedThem) {
  auto written = lines(R"({"channel": "events", "method": "go"})");
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[0],
            JSON::parse(R"({"event": {"channel": "events", "method": "first", "arguments": 1}})"));
  EXPECT_EQ(
      written[1],
      JSON::parse(R"({"event": {"channel": "events", "method": "second", "arguments": null}})"));
  EXPECT_EQ(written[2], JSON::parse(R"({"result": null})"));
  // A later request writes only its own response, so the events queued by the first request are
  // not repeated.
  EXPECT_EQ(lines(R"({"system": "state"})").size(), 1u) << "events are written once";
}

// Data becomes a hex string and typed lists become tagged arrays. A map whose keys are not all
// text, or repeat one, becomes an ordered list of pairs, so duplicates and order survive.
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

// Each bad line gives exactly one BAD_REQUEST line and leaves the console usable; the request at
// the end confirms that. The list includes non-objects, missing or mistyped keys, unknown keys,
// odd-length and non-hex messages, and bad system parameters. It also includes an arguments
// integer that an id of the same value would be echoed for (see EchoesIds).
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
  // Arguments nested one level past kMaximumValueNesting are refused.
  std::string deep(kMaximumValueNesting + 1, '[');
  deep += std::string(kMaximumValueNesting + 1, ']');
  EXPECT_EQ(response(R"({"channel": "echo", "method": "echo", "arguments": )" + deep +
                     "}")["error"]["code"],
            "BAD_REQUEST");
  EXPECT_EQ(response(R"({"channel": "echo", "method": "echo", "arguments": 1, "id": 3})"),
            JSON::parse(R"({"result": 1, "id": 3})"));
}

// The input holds three lines: one ending in CRLF, one whose string alone is kMaximumLineLength
// long so the whole line exceeds it, and a last one with no newline. handleNextEvent is true for
// each line handled and false once the input ends. The over-long line is answered with
// BAD_REQUEST, and reading goes on.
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

// Nested arrays `levels` deep around `inner`.
std::string nested(std::size_t levels, const std::string& inner = "") {
  return std::string(levels, '[') + inner + std::string(levels, ']');
}

// Depth of 100000 in any position must be refused with one line and no crash: in a value, the id,
// the arguments, the channel, or as the whole line. The id is echoed only if the id itself was
// accepted, as with 7, 8 and 9 beside deep parts. Values exactly at the bound are accepted, and an
// id at the bound is echoed as written.
TEST_F(ConsoleTest, BoundsNestingInEveryPartOfALineBeforeAnythingCopiesIt) {
  const std::string deep = nested(100000);
  const std::string atBound = nested(kMaximumValueNesting);
  const std::string overBound = nested(kMaximumValueNesting + 1);
  struct Case {
    const char* name;
    std::string line;
    const char* code;  // null: the request is answered normally
    std::string id;    // the id the response carries, as written; empty for none
  };
  const std::vector<Case> cases = {
      {"deep value, then another key", R"({"x": )" + deep + R"(, "system": "state"})",
       "BAD_REQUEST", ""},
      {"deep value after the form", R"({"system": "state", "x": )" + deep + "}", "BAD_REQUEST", ""},
      {"deep id first", R"({"id": )" + deep + R"(, "system": "state"})", "BAD_REQUEST", ""},
      {"deep id last", R"({"system": "state", "id": )" + deep + "}", "BAD_REQUEST", ""},
      {"id just over the bound", R"({"system": "state", "id": )" + overBound + "}", "BAD_REQUEST",
       ""},
      {"deep arguments, then the id",
       R"({"channel": "echo", "method": "echo", "arguments": )" + deep + R"(, "id": 7})",
       "BAD_REQUEST", "7"},
      {"deep inside the arguments",
       R"({"channel": "echo", "method": "echo", "arguments": {"a": [1, )" + deep +
           R"(]}, "id": 8})",
       "BAD_REQUEST", "8"},
      {"deep maps as arguments",
       R"({"channel": "echo", "method": "echo", "arguments": )" +
           [] {
             std::string maps;
             // Builds 100000 nested objects, each under the key "a", closed by 100000 braces after
             // the innermost 1.
             for (int level = 0; level < 100000; ++level) maps += R"({"a":)";
             return maps + "1" + std::string(100000, '}');
           }() +
           "}",
       "BAD_REQUEST", ""},
      {"deep channel name", R"({"channel": )" + deep + R"(, "method": "echo", "id": 9})",
       "BAD_REQUEST", "9"},
      {"deep line that is no object", deep, "BAD_REQUEST", ""},
      {"arguments at the bound",
       R"({"channel": "echo", "method": "echo", "arguments": )" + atBound + R"(, "id": 10})",
       nullptr, "10"},
      {"id at the bound", R"({"system": "secureRestorableState", "id": )" + atBound + "}", nullptr,
       atBound},
  };
  for (const auto& row : cases) {
    auto written = console->handleLine(row.line);
    ASSERT_EQ(written.size(), 1u) << row.name;
    JSON answer = JSON::parse(written[0]);
    if (row.code != nullptr) {
      EXPECT_EQ(answer["error"]["code"], row.code) << row.name << ": " << written[0];
    } else {
      // Only the first 200 characters go into the message, since an answer at the bound can be
      // long.
      EXPECT_FALSE(answer.contains("error")) << row.name << ": " << written[0].substr(0, 200);
    }
    // An empty id in the table means the answer must carry no id at all.
    if (!row.id.empty()) {
      EXPECT_EQ(answer["id"].dump(), row.id) << row.name;
    } else {
      EXPECT_FALSE(answer.contains("id")) << row.name << ": an id that was refused is not echoed";
    }
    // After every case, an ordinary request must still get its normal answer.
    EXPECT_EQ(response(R"({"system": "secureRestorableState", "id": 1})"),
              JSON::parse(R"({"result": false, "id": 1})"))
        << row.name << ": the console goes on";
  }
}

// Every echoed id in the table prints back exactly as written, while every refused number either
// lies outside the 64-bit integer ranges or would print differently (1e2, 1.50, 1E2, the long
// decimal). A refused id is left out of the error response.
TEST_F(ConsoleTest, EchoesIdsExactlyAsWrittenOrRefusesThem) {
  struct Case {
    const char* id;
    bool echoed;
  };
  const std::vector<Case> cases = {
      {"99999999999999999999999999", false},
      {"-9223372036854775809", false},
      {"18446744073709551616", false},
      {"[1, 99999999999999999999]", false},
      {R"({"n": 1e2})", false},
      {"1e2", false},
      {"1.50", false},
      {"1E2", false},
      {"0.1000000000000000000001", false},
      {"18446744073709551615", true},
      {"-9223372036854775808", true},
      {"9007199254740993", true},
      {"1.5", true},
      {"-2.0", true},
      {"0.1", true},
      {R"("text")", true},
      {R"([1,"two",null,{"three":3.25}])", true},
  };
  for (const auto& row : cases) {
    std::string line = std::string(R"({"system": "secureRestorableState", "id": )") + row.id + "}";
    auto written = console->handleLine(line);
    ASSERT_EQ(written.size(), 1u) << row.id;
    JSON answer = JSON::parse(written[0]);
    if (row.echoed) {
      // The whole output line is compared as text, so the echoed id must keep its spelling and the
      // output uses no spaces.
      EXPECT_EQ(written[0], std::string(R"({"result":false,"id":)") + row.id + "}") << row.id;
    } else {
      EXPECT_EQ(answer["error"]["code"], "BAD_REQUEST") << row.id << ": " << written[0];
      EXPECT_FALSE(answer.contains("id")) << row.id << ": " << written[0];
    }
  }
}

}  // namespace

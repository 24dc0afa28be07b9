// The built bundle, started as a process and driven through its console.

#include <gtest/gtest.h>

#include "ConsoleProcess.h"
#include "TemporaryDirectory.h"

namespace {

using JSON = ConsoleProcess::JSON;

TEST(ConsoleProcess, StartsHiddenOrdersFrontSurvivesBadLinesAndExitsAtEndOfInput) {
  TemporaryDirectory home;
  ConsoleProcess host(home.path());

  // Every check below depends on the host having answered this first request with a result.
  JSON state = host.request({{"system", "state"}});
  ASSERT_TRUE(state.contains("result")) << state.dump();
  const JSON& windows = state["result"]["windows"];
  ASSERT_EQ(windows.size(), 1u) << state.dump();
  EXPECT_EQ(windows[0]["class"], "MainFlutterWindow");
  EXPECT_EQ(windows[0]["visible"], false);
  // The only window starts ordered out, so it is neither visible nor key.
  EXPECT_EQ(windows[0]["key"], false) << "a window ordered out is no longer key";
  EXPECT_EQ(windows[0]["frame"], JSON::parse("[0, 0, 1280, 720]"));

  // Ordering window 0 above answers null and makes it visible. The next state request confirms
  // this.
  EXPECT_EQ(host.request({{"system", "order"}, {"window", 0}, {"mode", "above"}}),
            JSON::parse(R"({"result": null})"));
  EXPECT_EQ(host.request({{"system", "state"}})["result"]["windows"][0]["visible"], true);

  // The bad lines are malformed JSON, a non-object, an unknown system form, a channel call with no
  // method, and a window index out of range. Each gets exactly one BAD_REQUEST line.
  for (const char* bad :
       {"not json", "[1, 2]", R"({"system": "no such form"})", R"({"channel": "app"})",
        R"({"system": "order", "window": 9, "mode": "above"})"}) {
    auto lines = host.exchange(std::string(bad));
    ASSERT_EQ(lines.size(), 1u) << bad;
    EXPECT_EQ(lines[0]["error"]["code"], "BAD_REQUEST") << bad;
  }
  // The id comes back on the response, so the host is still reading after the bad lines.
  EXPECT_EQ(host.request({{"system", "secureRestorableState"}, {"id", "still here"}})["id"],
            "still here");

  host.closeInput();
  EXPECT_EQ(host.waitForExit(), 0);
}

TEST(ConsoleProcess, AReaderThatGoesAwayDoesNotEndTheHostBeforeItsInput) {
  TemporaryDirectory home;
  ConsoleProcess host(home.path());
  ASSERT_TRUE(host.request({{"system", "state"}}).contains("result"));

  // Closes only the test's end of the host's output, so the host's replies now have no reader.
  host.closeOutput();
  for (int line = 0; line < 100; ++line) {
    // send stays true for all 100 lines only if the host neither dies nor stops reading while it
    // cannot write its answers.
    ASSERT_TRUE(host.send(R"({"system": "state"})")) << "the host still reads line " << line;
  }
  host.closeInput();
  EXPECT_EQ(host.waitForExit(), 0) << "ended by its input, not killed by the closed output";
}

}  // namespace

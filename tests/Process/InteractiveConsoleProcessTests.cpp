// The built host as a person at a terminal uses it: each line is answered while the input stays
// open, and hostile lines leave it running.

#include <gtest/gtest.h>

#include <string>

#include "ConsoleProcess.h"
#include "TemporaryDirectory.h"

namespace {

using JSON = ConsoleProcess::JSON;

TEST(InteractiveConsole, AnswersEachLineBeforeTheNextIsWritten) {
  TemporaryDirectory home;
  ConsoleProcess host(home.path());
  for (int id = 1; id <= 5; ++id) {
    // `exchange` waits for the answer before the next line is written; the input stays open.
    EXPECT_EQ(host.request({{"system", "secureRestorableState"}, {"id", id}}),
              (JSON{{"result", true}, {"id", id}}));
  }
  std::string deep = std::string(100000, '[') + std::string(100000, ']');
  auto lines = host.exchange(R"({"x": )" + deep + R"(, "system": "state", "id": 6})");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["error"]["code"], "BAD_REQUEST");
  lines = host.exchange(R"({"system": "state", "id": )" + deep + "}");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["error"]["code"], "BAD_REQUEST");
  EXPECT_FALSE(lines[0].contains("id"));
  EXPECT_EQ(
      host.exchange(std::string(R"({"system": "lastWindowClosed", "id": 99999999999999999999})"))
          .back()["error"]["code"],
      "BAD_REQUEST");
  EXPECT_EQ(host.request({{"system", "lastWindowClosed"}}), JSON::parse(R"({"result": false})"))
      << "the host is still there";
  host.closeInput();
  EXPECT_EQ(host.waitForExit(), 0);
}

}  // namespace

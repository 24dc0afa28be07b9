// One console session that touches every host channel, the real plug-ins and the system forms,
// then ends its input. In the sanitizer build the host runs with AddressSanitizer and
// LeakSanitizer, so an invalid access or a leak makes it exit with a failure status.

#include <gtest/gtest.h>

#include "ConsoleProcess.h"
#include "TemporaryDirectory.h"

namespace {

using JSON = ConsoleProcess::JSON;

// clang-format off
const char* const kSession = R"json([
  {"channel": "launch_at_startup", "method": "launchAtStartupSetEnabled", "arguments": {"setEnabledValue": true}},
  {"channel": "launch_at_startup", "method": "launchAtStartupIsEnabled"},
  {"channel": "launch_at_startup", "method": "launchAtStartupSetEnabled", "arguments": {"setEnabledValue": false}},
  {"channel": "app", "method": "setLauncherIcon", "arguments": {"useLightIcon": true}},
  {"channel": "app", "method": "setLauncherIcon", "arguments": {}},
  {"channel": "proxy", "method": "HasProxyValue"},
  {"channel": "window_manager", "method": "show"},
  {"channel": "window_manager", "method": "isVisible"},
  {"channel": "sql_database", "method": "open", "arguments": {"path": ":memory:"}},
  {"channel": "sql_database", "method": "execute", "arguments": {"id": 1, "sql": "CREATE TABLE t (x)", "arguments": []}},
  {"channel": "sql_database", "method": "execute", "arguments": {"id": 1, "sql": "INSERT INTO t VALUES (?)", "arguments": [1]}},
  {"channel": "sql_database", "method": "query", "arguments": {"id": 1, "sql": "SELECT x FROM t", "arguments": []}},
  {"channel": "sql_database", "method": "execute", "arguments": {"id": 1, "sql": "bad sql", "arguments": []}},
  {"channel": "sql_database", "method": "close", "arguments": {"id": 1}},
  {"channel": "window_extension", "method": "unknown"},
  {"channel": "launch_at_startup", "message": "ff"},
  {"system": "terminate"},
  {"system": "reopen", "hasVisibleWindows": false},
  {"system": "lastWindowClosed"},
  {"system": "secureRestorableState"},
  {"system": "order", "window": 0, "mode": "out"},
  {"system": "state"},
  {"system": "close", "window": 0},
  {"channel": "proxy", "method": "HasProxyValue"},
  {"system": "state"}
])json";
// clang-format on

TEST(FullSession, EveryChannelAnswersAndTheHostExitsCleanly) {
  TemporaryDirectory home;
  ConsoleProcess host(home.path());

  // Requests go one at a time. Any event lines come before the final answer, so only the last line
  // is checked as the response.
  for (const auto& request : JSON::parse(kSession)) {
    auto lines = host.exchange(request);
    // An empty exchange means the host wrote nothing for this request, which would hide every
    // later failure, so the loop stops there.
    ASSERT_FALSE(lines.empty()) << request.dump();
    const JSON& response = lines.back();
    EXPECT_TRUE(response.is_object() && !response.contains("event")) << request.dump();
    // Errors such as the bad SQL or the unknown method are expected. BAD_REQUEST would mean the
    // host rejected the request's shape rather than the call itself.
    if (response.contains("error")) {
      EXPECT_NE(response["error"]["code"], "BAD_REQUEST")
          << request.dump() << " -> " << response.dump();
    }
  }
  // The session closed window 0 near its end, so an "app" call after it must find no window.
  JSON afterClose = host.request(JSON::parse(
      R"({"channel": "app", "method": "setLauncherIcon", "arguments": {"useLightIcon": true}})"));
  EXPECT_EQ(afterClose["error"]["code"], "UNAVAILABLE") << "the closed window was released";

  host.closeInput();
  // With the sanitizers enabled, a leak found while the host shuts down turns this status nonzero.
  EXPECT_EQ(host.waitForExit(), 0);
}

}  // namespace

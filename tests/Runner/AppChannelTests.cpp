// The "app" channel: which calls switch the icon, the exact replies to the others, and how the
// handler behaves towards a window that is gone.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HostHarness.h"
#include "IconSwitchFixture.h"

namespace {

using namespace iconswitch;

// The reply to every argument shape that is refused. Its message names the key even when the key
// is present.
const FlutterReply kInvalidArgument =
    FlutterError::errorWithCode("INVALID_ARGUMENT", "Missing useLightIcon argument");
// The reply to every call made once the window is gone.
const FlutterReply kUnavailable = FlutterError::errorWithCode("UNAVAILABLE", "Window unavailable");

// Wraps key-value pairs as a map value for the channel arguments.
Value map(Value::Dictionary pairs) {
  return Value(std::move(pairs));
}

// What the icon switch left behind: "not run", or the Boolean it stored.
std::string switchOutcome(const HostHarness& host) {
  // An icon of "none" is read as the switch never having run. Otherwise the Boolean left in the
  // defaults is reported.
  if (shownIcon() == "none") return "not run";
  return "stored " + storedChoice(host);
}

// One argument shape, the reply it must get, and the switchOutcome text expected afterwards.
struct ArgumentCase {
  const char* name;
  Value arguments;
  FlutterReply reply;
  const char* outcome;
  // Rows that leave this unset run with the bundle's icon file in place.
  IconFile iconFile = IconFile::Present;
};

TEST(AppChannelSetLauncherIcon, AnswersEachArgumentShape) {
  // Only Booleans and the numbers 0, 1, 0.0 and 1.0 are accepted. Extra text keys are ignored, but
  // a single integer key makes the whole map invalid.
  const std::vector<ArgumentCase> cases = {
      {"true", map({{"useLightIcon", true}}), Value(true), "stored true"},
      {"false", map({{"useLightIcon", false}}), Value(true), "stored false"},
      {"further text keys are ignored",
       map({{"other", "x"}, {"useLightIcon", false}, {"more", Value::Array{1}}}), Value(true),
       "stored false"},
      {"integer 1", map({{"useLightIcon", 1}}), Value(true), "stored true"},
      {"integer 0", map({{"useLightIcon", 0}}), Value(true), "stored false"},
      {"floating-point 1.0", map({{"useLightIcon", 1.0}}), Value(true), "stored true"},
      {"floating-point 0.0", map({{"useLightIcon", 0.0}}), Value(true), "stored false"},
      {"the switch's false is the answer", map({{"useLightIcon", true}}), Value(false),
       "stored none", IconFile::Missing},
      {"absent", Value(), kInvalidArgument, "not run"},
      {"a list holding true", Value(Value::Array{true}), kInvalidArgument, "not run"},
      {"a bare true", Value(true), kInvalidArgument, "not run"},
      {"a text", Value("useLightIcon"), kInvalidArgument, "not run"},
      {"an empty map", map({}), kInvalidArgument, "not run"},
      {"a map without the key", map({{"other", true}}), kInvalidArgument, "not run"},
      {"the key capitalised", map({{"UseLightIcon", true}}), kInvalidArgument, "not run"},
      {"the key in lower case", map({{"uselighticon", true}}), kInvalidArgument, "not run"},
      {"the key with a trailing blank", map({{"useLightIcon ", true}}), kInvalidArgument,
       "not run"},
      {"a valid entry beside an integer key", map({{"useLightIcon", true}, {7, true}}),
       kInvalidArgument, "not run"},
      {"text true", map({{"useLightIcon", "true"}}), kInvalidArgument, "not run"},
      {"text 1", map({{"useLightIcon", "1"}}), kInvalidArgument, "not run"},
      {"null", map({{"useLightIcon", nullptr}}), kInvalidArgument, "not run"},
      {"the number 2", map({{"useLightIcon", 2}}), kInvalidArgument, "not run"},
      {"the number -1", map({{"useLightIcon", -1}}), kInvalidArgument, "not run"},
      {"the number 0.5", map({{"useLightIcon", 0.5}}), kInvalidArgument, "not run"},
      {"a list", map({{"useLightIcon", Value::Array{true}}}), kInvalidArgument, "not run"},
      {"a map", map({{"useLightIcon", map({{"useLightIcon", true}})}}), kInvalidArgument,
       "not run"},
  };
  // Each row gets a fresh host and a bundle prepared with its icon file, so no stored choice
  // carries over between rows.
  for (const auto& row : cases) {
    HostHarness host;
    prepareBundle(host, row.iconFile, true);
    host.launch();
    FlutterReply reply = host.call("app", "setLauncherIcon", row.arguments);
    EXPECT_EQ(reply, row.reply) << row.name << ": " << describeReply(reply);
    EXPECT_EQ(switchOutcome(host), row.outcome) << row.name;
    // Every reply must also have kept the messenger's reply contract.
    EXPECT_TRUE(host.engine()->binaryMessenger()->contractFaults().empty()) << row.name;
  }
}

TEST(AppChannelMethods, OnlyTheExactNameIsImplemented) {
  // Names that differ only in case or by a trailing blank, the empty name and an unrelated method
  // are all not implemented.
  const std::vector<std::string> names = {"setlaunchericon", "SetLauncherIcon", "setLauncherIcon ",
                                          "", "setDockIcon"};
  for (const auto& name : names) {
    // The check runs with valid arguments and with none, so the method name alone decides the
    // answer.
    for (const Value& arguments : {lightIconArguments(true), Value()}) {
      HostHarness host;
      host.launch();
      FlutterReply reply = host.call("app", name, arguments);
      EXPECT_EQ(reply, FlutterReply(FlutterMethodNotImplemented))
          << "'" << name << "': " << describeReply(reply);
      EXPECT_EQ(switchOutcome(host), "not run") << "'" << name << "'";
    }
  }
}

TEST(AppChannelWindowGone, EveryCallIsUnavailableAndTouchesNothing) {
  HostHarness host;
  host.launch();
  std::weak_ptr<NSWindow> window = host.window();
  // Drops the host's hold on the window. The weak pointer shows that nothing else keeps it alive.
  host.releaseWindow();
  ASSERT_TRUE(window.expired());

  // Records the calls the icon switch receives, and this list must stay empty.
  IconSwitchEvents events;
  const std::vector<std::pair<std::string, Value>> calls = {
      {"setLauncherIcon", lightIconArguments(true)},
      {"setLauncherIcon", Value()},
      {"somethingElse", Value()},
      {"", lightIconArguments(false)},
  };
  // Unknown and empty method names get UNAVAILABLE too, so the window is checked before the method
  // is looked at.
  for (const auto& [method, arguments] : calls) {
    FlutterReply reply = host.call("app", method, arguments);
    EXPECT_EQ(reply, kUnavailable) << "'" << method << "': " << describeReply(reply);
  }
  EXPECT_EQ(events.switchCalls, std::vector<std::string>{});
  EXPECT_EQ(shownIcon(), "none");
  // No defaults file is written.
  EXPECT_FALSE(std::filesystem::exists(defaultsPath(host)));
  EXPECT_TRUE(host.engine()->binaryMessenger()->contractFaults().empty());
}

TEST(AppChannelWindowGone, TheHandlerKeepsTheWindowAliveOnlyDuringACall) {
  HostHarness host;
  host.launch();
  std::weak_ptr<NSWindow> window = host.window();
  // These three calls, one per kind of answer, must not leave a hold on the window behind.
  ASSERT_EQ(host.call("app", "setLauncherIcon", lightIconArguments(true)),
            FlutterReply(Value(true)));
  ASSERT_EQ(host.call("app", "other"), FlutterReply(FlutterMethodNotImplemented));
  ASSERT_EQ(host.call("app", "setLauncherIcon", Value()), kInvalidArgument);

  // The window's last owners let go while the icon is being switched: the call still finishes
  // with the window alive, and the window goes as soon as it has been answered.
  bool aliveWhileSwitching = false;
  // Fires on the trace of the Boolean being stored, while the switch is still running. It drops
  // the host's hold there and notes whether the window survived.
  PlatformTrace::setRecorder([&](std::string_view event) {
    if (!event.starts_with("NSUserDefaults.setBool")) return;
    host.releaseWindow();
    aliveWhileSwitching = !window.expired();
  });
  FlutterReply reply = host.call("app", "setLauncherIcon", lightIconArguments(false));
  // Removing the recorder keeps later traces from releasing the window again.
  PlatformTrace::setRecorder(nullptr);
  EXPECT_EQ(reply, FlutterReply(Value(true))) << describeReply(reply);
  EXPECT_TRUE(aliveWhileSwitching);
  EXPECT_TRUE(window.expired()) << "between calls nothing holds the window";
  // The window went once the call was answered, so the next call finds it unavailable.
  EXPECT_EQ(host.call("app", "setLauncherIcon", lightIconArguments(true)), kUnavailable);
}

}  // namespace

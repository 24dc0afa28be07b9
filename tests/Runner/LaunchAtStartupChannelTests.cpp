// The "launch_at_startup" channel against the fake login-item service.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostHarness.h"
#include "LaunchedChannelTest.h"

namespace {

// Method names are matched exactly, as the near-miss test below checks.
constexpr const char* kChannel = "launch_at_startup";
constexpr const char* kIsEnabled = "launchAtStartupIsEnabled";
constexpr const char* kSetEnabled = "launchAtStartupSetEnabled";

Value map(Value::Dictionary pairs) {
  return Value(std::move(pairs));
}
// Builds the only argument shape the set method acts on: a map with the text key
// "setEnabledValue".
Value requestOf(Value requested) {
  return map({{"setEnabledValue", std::move(requested)}});
}

// `host` and `call` come from `LaunchedChannelTest`. `call` takes a method name on this fixture's
// channel and returns `describeReply` text.
class LaunchAtStartupChannel : public LaunchedChannelTest {
 protected:
  LaunchAtStartupChannel() : LaunchedChannelTest(kChannel) {}

  // Records a failure unless the reply is a value holding a Boolean. On any other reply it returns
  // false, so later checks still run.
  bool readsEnabled() {
    auto reply = host.call(kChannel, kIsEnabled);
    const auto* value = std::get_if<Value>(&reply);
    EXPECT_TRUE(value != nullptr && value->asBoolean() != nullptr) << describeReply(reply);
    return value != nullptr && value->boolValue();
  }

  // Initialized after the base class, so `host` already exists when the fake service is fetched.
  FakeLoginItemService& loginItems = host.loginItems();
};

struct SetEnabledCase {
  const char* name;
  Value arguments;
  // The Booleans the fake service must receive, in order. It is empty when the request is ignored.
  std::vector<bool> expectedChanges;
};

// The reply is "value null" in every row, so only the service's changes tell the outcomes apart.
// Accepted values are true/false, integers 0/1 and floats 0.0/1.0; integer 2, 0.5, text and null
// change nothing. A single non-text key rejects the whole map, even when "setEnabledValue" is
// present. Extra text keys are ignored.
TEST_F(LaunchAtStartupChannel, SetEnabledHandsOnlyStrictBooleansToTheService) {
  const std::vector<SetEnabledCase> cases = {
      {"absent arguments", Value(), {}},
      {"a Boolean", Value(true), {}},
      {"a number", Value(1), {}},
      {"a text", Value("setEnabledValue"), {}},
      {"a list", Value(Value::Array{Value(true)}), {}},
      {"a map with a non-text key",
       map({{Value(1), Value(true)}, {"setEnabledValue", Value(true)}}),
       {}},
      {"the empty map", map({}), {}},
      {"true", requestOf(true), {true}},
      {"false", requestOf(false), {false}},
      {"integer 1", requestOf(1), {true}},
      {"integer 0", requestOf(0), {false}},
      {"floating 1.0", requestOf(1.0), {true}},
      {"floating 0.0", requestOf(0.0), {false}},
      {"integer 2", requestOf(2), {}},
      {"integer -1", requestOf(-1), {}},
      {"floating 0.5", requestOf(0.5), {}},
      {"text \"true\"", requestOf("true"), {}},
      {"text \"1\"", requestOf("1"), {}},
      {"null", requestOf(Value()), {}},
      {"a list holding true", requestOf(Value::Array{Value(true)}), {}},
      {"further keys ignored",
       map({{"other", Value(false)}, {"setEnabledValue", Value(true)}, {"more", Value("x")}}),
       {true}},
      {"key differing in case", map({{"SetEnabledValue", Value(true)}}), {}},
  };
  for (const auto& row : cases) {
    // Only the recorded changes are reset between rows; the service's state carries over.
    loginItems.stateChanges.clear();
    EXPECT_EQ(call(kSetEnabled, row.arguments), "value null") << row.name;
    EXPECT_EQ(loginItems.stateChanges, row.expectedChanges) << row.name;
  }
}

TEST_F(LaunchAtStartupChannel, IsEnabledIgnoresItsArguments) {
  const std::vector<Value> shapes = {Value(),
                                     Value(false),
                                     Value("x"),
                                     requestOf(false),
                                     map({{Value(1), Value(2)}}),
                                     Value(Value::Array{})};
  for (bool enabled : {false, true}) {
    // `setState` leaves `stateChanges` empty, which the check after the loop relies on.
    loginItems.setState(enabled ? FakeLoginItemService::State::Enabled
                                : FakeLoginItemService::State::NotRegistered);
    for (std::size_t row = 0; row < shapes.size(); ++row) {
      EXPECT_EQ(call(kIsEnabled, shapes[row]), enabled ? "value true" : "value false")
          << "argument shape " << row;
    }
  }
  EXPECT_TRUE(loginItems.stateChanges.empty()) << "reading never changes the state";
}

// Matching is case- and whitespace-sensitive, and a near miss never reaches the service.
TEST_F(LaunchAtStartupChannel, NamesThatOnlyNearlyMatchAreNotImplemented) {
  const std::vector<std::string> names = {
      "",
      "launchatstartupisenabled",
      "LaunchAtStartupIsEnabled",
      "launchAtStartupIsEnabled ",
      " launchAtStartupIsEnabled",
      "launchAtStartupSetenabled",
      "launchAtStartupSetEnabled ",
      "launchAtStartupSetEnabled\n",
      "launchAtStartup",
      "isEnabled",
  };
  for (const auto& name : names) {
    EXPECT_EQ(call(name, requestOf(true)), "not implemented") << "'" << name << "'";
  }
  EXPECT_TRUE(loginItems.stateChanges.empty());
}

// Switching on registers a request awaiting approval, which reads false until `approve` is called.
// Integer 0 then switches off.
TEST_F(LaunchAtStartupChannel, SwitchOnWaitsForApprovalThenReadsTrue) {
  EXPECT_FALSE(readsEnabled());
  EXPECT_EQ(call(kSetEnabled, requestOf(true)), "value null");
  EXPECT_FALSE(readsEnabled()) << "a registration awaiting approval is not enabled";
  loginItems.approve();
  EXPECT_TRUE(readsEnabled());
  EXPECT_EQ(call(kSetEnabled, requestOf(0)), "value null");
  EXPECT_FALSE(readsEnabled());
}

TEST_F(LaunchAtStartupChannel, AskingForTheStateThatHoldsIsAnsweredLikeAnyChange) {
  loginItems.setState(FakeLoginItemService::State::Enabled);
  EXPECT_EQ(call(kSetEnabled, requestOf(true)), "value null") << "on while on";
  EXPECT_TRUE(readsEnabled()) << "on while on";

  loginItems.setState(FakeLoginItemService::State::NotRegistered);
  EXPECT_EQ(call(kSetEnabled, requestOf(false)), "value null") << "off while off";
  EXPECT_FALSE(readsEnabled()) << "off while off";
  // Shows that `setState` itself records nothing: the two entries come only from the two calls.
  EXPECT_EQ(loginItems.stateChanges, (std::vector<bool>{true, false}))
      << "the service is asked even when the state already holds";
}

TEST_F(LaunchAtStartupChannel, ARefusedChangeAnswersNullAndTheReadTellsTheTruth) {
  // The service still records the request but keeps its state. The reply stays null, and only the
  // read shows the refusal.
  loginItems.refusesChanges = true;
  EXPECT_EQ(call(kSetEnabled, requestOf(true)), "value null");
  EXPECT_FALSE(readsEnabled());
  EXPECT_EQ(loginItems.stateChanges, std::vector<bool>{true});
}

TEST_F(LaunchAtStartupChannel, AnswersTheSameAfterTheWindowIsGone) {
  // The weak pointer expiring proves the window is destroyed before the channel is used.
  std::weak_ptr<NSWindow> window = host.window();
  host.releaseWindow();
  ASSERT_TRUE(window.expired());

  EXPECT_EQ(call(kSetEnabled, requestOf(true)), "value null");
  loginItems.approve();
  EXPECT_EQ(call(kIsEnabled), "value true");
  // A bare text is not a map, so no change is recorded beyond the first true.
  EXPECT_EQ(call(kSetEnabled, Value("x")), "value null");
  EXPECT_EQ(call("launchAtStartupIsEnabled "), "not implemented");
  EXPECT_EQ(loginItems.stateChanges, std::vector<bool>{true});
}

}  // namespace

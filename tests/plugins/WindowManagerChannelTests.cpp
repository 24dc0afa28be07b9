// The window-management plug-in's channel "window_manager", on the host's main window.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HostHarness.h"
#include "NSApplication.h"
#include "NSWindow.h"

namespace {

TEST(WindowManagerChannel, ShowsHidesAndReportsTheMainWindow) {
  HostHarness host;
  auto window = host.launch();
  ASSERT_FALSE(window->isVisible()) << "the main window hides at its first ordering";
  auto other = std::make_shared<NSWindow>(CGRectMake(0, 0, 10, 10), NSWindowStyleMaskTitled,
                                          NSBackingStoreBuffered, false);
  other->makeKeyAndOrderFront(nullptr);

  struct Step {
    const char* method;
    Value reply;
    bool visibleAfterwards;
  };
  const std::vector<Step> steps = {
      {"isVisible", Value(false), false}, {"show", Value(), true},
      {"isVisible", Value(true), true},   {"show", Value(), true},
      {"hide", Value(), false},           {"isVisible", Value(false), false},
      {"hide", Value(), false},           {"show", Value(), true},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const auto& step = steps[i];
    const std::string name = "step " + std::to_string(i) + " " + step.method;
    FlutterReply reply = host.call("window_manager", step.method);
    EXPECT_EQ(describeReply(reply), describeReply(step.reply)) << name;
    EXPECT_EQ(window->isVisible(), step.visibleAfterwards) << name;
    if (step.visibleAfterwards) {
      EXPECT_EQ(window->orderedIndex(), 1) << name << ": in front of the other window";
      EXPECT_TRUE(window->isKeyWindow()) << name;
    } else {
      EXPECT_EQ(window->orderedIndex(), 0) << name << ": off screen";
    }
  }
  EXPECT_TRUE(other->isVisible()) << "only the main window is touched";
}

TEST(WindowManagerChannel, AnswersNoWindowOnceTheWindowIsGoneAndNotImplementedForOtherMethods) {
  HostHarness host;
  host.launch();
  for (const char* method : {"close", "setTitle", ""}) {
    EXPECT_EQ(describeReply(host.call("window_manager", method, Value("x"))), "not implemented")
        << method;
  }
  host.releaseWindow();
  ASSERT_TRUE(NSApp->windows().empty());
  for (const char* method : {"show", "hide", "isVisible"}) {
    FlutterReply reply = host.call("window_manager", method);
    const auto* error = std::get_if<FlutterError>(&reply);
    ASSERT_NE(error, nullptr) << method << ": " << describeReply(reply);
    EXPECT_EQ(error->code(), "NO_WINDOW") << method;
  }
  EXPECT_TRUE(host.engine()->binaryMessenger()->contractFaults().empty());
}

}  // namespace

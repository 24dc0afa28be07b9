// The application delegate's answers to the operating system's lifecycle requests.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "FlutterMacOS.h"
#include "HostHarness.h"
#include "NSApplication.h"
#include "NSWindow.h"
#include "WindowExtensionPlugin.h"

namespace {

// Resets the shared application before and after each test, so windows and activation counts never
// carry over between tests.
class AppDelegateTest : public ::testing::Test {
 protected:
  void SetUp() override { NSApplication::resetForTesting(); }
  void TearDown() override { NSApplication::resetForTesting(); }

  // Each test gets its own delegate.
  std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>();
};

TEST_F(AppDelegateTest, KeepsRunningWithoutWindowsAndSupportsSecureRestorableState) {
  // The delegate keeps the application running after its last window closes.
  EXPECT_FALSE(delegate->applicationShouldTerminateAfterLastWindowClosed(*NSApp));
  EXPECT_TRUE(delegate->applicationSupportsSecureRestorableState(*NSApp));
}

// An engine with the window-extension plug-in, whose events a recording interface layer receives.
struct WindowExtensionEngine {
  // The layer is connected before the plug-in registers, so every event the plug-in sends reaches
  // the recording layer.
  WindowExtensionEngine() {
    engine->binaryMessenger()->connectInterfaceLayer(layer);
    WindowExtensionPlugin::registerWithRegistrar(engine->registrarForPlugin("WindowExtension"));
  }
  std::shared_ptr<FlutterEngine> engine = std::make_shared<FlutterEngine>();
  std::shared_ptr<RecordingInterfaceLayer> layer = std::make_shared<RecordingInterfaceLayer>();
};

TEST_F(AppDelegateTest, TerminateRunsTheWindowExtensionsOperationThenCancels) {
  struct Case {
    const char* name;
    bool registered;
    bool engineGone;
    std::size_t eventsPerRequest;
  };
  // Without a shared instance no event is sent, and with one each request sends exactly one. Once
  // the instance's engine is gone, nothing is sent.
  const std::vector<Case> cases = {
      {"no shared instance", false, false, 0},
      {"shared instance", true, false, 1},
      {"engine of the shared instance gone", true, true, 0},
  };
  const FlutterMethodCall event("onTerminateRequested", Value());
  for (const auto& row : cases) {
    // The previous row's host was destroyed at the end of its iteration, and that must clear the
    // shared instance before this row starts.
    ASSERT_EQ(WindowExtensionPlugin::sharedInstance(), nullptr) << row.name;
    std::unique_ptr<WindowExtensionEngine> host;
    // Rows without a registered plug-in count events on a layer nothing is connected to, which
    // therefore stays at 0.
    std::shared_ptr<RecordingInterfaceLayer> layer = std::make_shared<RecordingInterfaceLayer>();
    if (row.registered) {
      host = std::make_unique<WindowExtensionEngine>();
      layer = host->layer;
      // Only the engine is dropped here; the plug-in's registration is kept.
      if (row.engineGone) host->engine.reset();
    }
    // After two requests the count is twice the per-request figure, so each request is handled
    // anew. The answer is always cancel.
    for (std::size_t request = 1; request <= 2; ++request) {
      EXPECT_EQ(delegate->applicationShouldTerminate(*NSApp), NSTerminateCancel) << row.name;
      ASSERT_EQ(layer->received.size(), request * row.eventsPerRequest) << row.name;
      for (const auto& [channel, call] : layer->received) {
        EXPECT_EQ(channel, "window_extension") << row.name;
        EXPECT_EQ(call, event) << row.name;
      }
    }
  }
}

// A recording interface layer that, on its first event, removes the window-extension plug-in's
// channel handler, the one owner of the plug-in: the shared instance goes while its termination
// operation is still running.
class UnregisteringInterfaceLayer : public RecordingInterfaceLayer {
 public:
  explicit UnregisteringInterfaceLayer(std::shared_ptr<FlutterEngine> engine)
      : engine_(std::move(engine)) {}
  void receiveMessage(const std::string& channel,
                      const std::vector<std::uint8_t>& message) override {
    RecordingInterfaceLayer::receiveMessage(channel, message);
    // Removing the channel handler drops the plug-in's one owner while the delegate is still
    // inside its termination operation.
    engine_->binaryMessenger()->setMessageHandlerOnChannel("window_extension", nullptr);
  }

 private:
  std::shared_ptr<FlutterEngine> engine_;
};

TEST_F(AppDelegateTest, ATerminationThatClearsTheSharedInstanceRunsToItsEnd) {
  auto engine = std::make_shared<FlutterEngine>();
  auto layer = std::make_shared<UnregisteringInterfaceLayer>(engine);
  engine->binaryMessenger()->connectInterfaceLayer(layer);
  WindowExtensionPlugin::registerWithRegistrar(engine->registrarForPlugin("WindowExtension"));
  // A weak pointer, so the test itself does not keep the instance alive.
  std::weak_ptr<WindowExtensionPlugin> instance = WindowExtensionPlugin::sharedInstance();
  ASSERT_FALSE(instance.expired());

  EXPECT_EQ(delegate->applicationShouldTerminate(*NSApp), NSTerminateCancel);
  // The event was delivered even though the handler was removed during it.
  EXPECT_EQ(layer->received.size(), 1u) << "the operation ran once, to its end";
  // Only the delegate held the instance through the request, and that hold is released with the
  // request.
  EXPECT_TRUE(instance.expired()) << "the delegate's hold ended with the request";
  EXPECT_EQ(WindowExtensionPlugin::sharedInstance(), nullptr);

  EXPECT_EQ(delegate->applicationShouldTerminate(*NSApp), NSTerminateCancel);
  EXPECT_EQ(layer->received.size(), 1u) << "the next request finds no instance";
}

// A window that logs each of its orderings, with the key state and the application's activation
// count at that moment.
class RecordingWindow : public NSWindow {
 public:
  // A titled 100 by 100 window that appends to the log it is given.
  RecordingWindow(std::string name, std::vector<std::string>& log)
      : NSWindow(CGRectMake(0, 0, 100, 100), NSWindowStyleMaskTitled, NSBackingStoreBuffered,
                 false),
        name_(std::move(name)),
        log_(log) {}

  void orderWindow(NSWindowOrderingMode mode, NSInteger relativeTo) override {
    NSWindow::orderWindow(mode, relativeTo);
    // Each entry reads like "w1 front key @1": the window name, the kind of ordering, whether the
    // window is key, and the activation count at that moment.
    log_.push_back(name_ + (mode == NSWindowOut ? " out" : " front") +
                   (isKeyWindow() ? " key" : "") + " @" + std::to_string(NSApp->activationCount()));
    // std::exchange clears the hook before calling it, so the hook runs only once even if it
    // orders a window itself.
    if (duringOrdering) std::exchange(duringOrdering, nullptr)();
  }

  // Runs once, inside the next ordering.
  std::function<void()> duringOrdering;

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

TEST_F(AppDelegateTest, ReopenWithoutVisibleWindowsShowsKeysAndFrontsEveryWindowInOrder) {
  struct Case {
    const char* name;
    bool hasVisibleWindows;
    std::vector<bool> visibleBefore;  // one entry per window, in list order
    std::vector<std::string> orderings;
    int activations;
    int keyWindow;  // place in the list, -1 for none
  };
  // For three hidden windows, each window is ordered front and then front as key, and activation
  // rises between windows. So w2 logs @2, the count ends at 3 and w2 is key.
  const std::vector<Case> cases = {
      {"a visible window reported", true, {false, false}, {}, 0, -1},
      {"no window at all", false, {}, {}, 0, -1},
      {"three hidden windows",
       false,
       {false, false, false},
       {"w0 front @0", "w0 front key @0", "w1 front @1", "w1 front key @1", "w2 front @2",
        "w2 front key @2"},
       3,
       2},
      {"the middle one already visible",
       false,
       {false, true, false},
       {"w0 front @0", "w0 front key @0", "w1 front key @1", "w2 front @2", "w2 front key @2"},
       3,
       2},
  };
  for (const auto& row : cases) {
    // Each row starts from an empty window list.
    NSApplication::resetForTesting();
    ASSERT_TRUE(NSApp->windows().empty()) << row.name;
    std::vector<std::string> log;
    std::vector<std::shared_ptr<RecordingWindow>> windows;
    for (std::size_t i = 0; i < row.visibleBefore.size(); ++i) {
      windows.push_back(std::make_shared<RecordingWindow>("w" + std::to_string(i), log));
      // Windows that start visible are ordered above before the log is cleared, so only the
      // reopen's orderings are compared.
      if (row.visibleBefore[i]) windows.back()->orderWindow(NSWindowAbove, 0);
    }
    log.clear();

    EXPECT_TRUE(delegate->applicationShouldHandleReopen(*NSApp, row.hasVisibleWindows)) << row.name;
    EXPECT_EQ(log, row.orderings) << row.name;
    EXPECT_EQ(NSApp->activationCount(), row.activations) << row.name;
    auto key = NSApp->keyWindow();
    EXPECT_EQ(key, row.keyWindow < 0 ? nullptr : windows[static_cast<std::size_t>(row.keyWindow)])
        << row.name;
    for (std::size_t i = 0; i < windows.size(); ++i) {
      // Without visible windows every window ends visible. With a reported visible window,
      // visibility is left as it was.
      EXPECT_EQ(windows[i]->isVisible(), row.hasVisibleWindows ? row.visibleBefore[i] : true)
          << row.name << ", window " << i;
      // The delegate passes itself as the sender, and it sends nothing when a visible window was
      // reported.
      EXPECT_EQ(windows[i]->lastKeyAndOrderFrontSender(),
                row.hasVisibleWindows ? nullptr : static_cast<const void*>(delegate.get()))
          << row.name << ", window " << i << ": the delegate sends it front as itself";
    }
  }
}

TEST_F(AppDelegateTest, ReopenWalksTheWindowListAsItWasWhenTheRequestCame) {
  std::vector<std::string> log;
  auto first = std::make_shared<RecordingWindow>("first", log);
  std::shared_ptr<RecordingWindow> opened;
  // A new window is created during the first window's ordering, which is in the middle of the
  // walk.
  first->duringOrdering = [&] { opened = std::make_shared<RecordingWindow>("opened", log); };

  EXPECT_TRUE(delegate->applicationShouldHandleReopen(*NSApp, false));
  // Only the first window is logged, so the walk used the list as it stood when the request came.
  EXPECT_EQ(log, (std::vector<std::string>{"first front @0", "first front key @0"}));
  EXPECT_EQ(NSApp->activationCount(), 1);
  ASSERT_NE(opened, nullptr);
  EXPECT_FALSE(opened->isVisible()) << "a window opened during the walk is not part of it";
}

}  // namespace

// The main window's start-up sequence and its ordering override.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HostHarness.h"
#include "MainFlutterWindow.h"
#include "PlatformTrace.h"

// Reaches the window's private channel properties.
struct MainFlutterWindowTesting {
  // Reads both channel members in a fixed order, app first and proxy second, so the result always
  // has exactly two entries. A null member becomes "<empty>" instead of being skipped, which keeps
  // each position comparable.
  static std::vector<std::string> channelNames(const MainFlutterWindow& window) {
    std::vector<std::string> names;
    for (const auto* channel : {window.appMethodChannel.get(), window.proxyMethodChannel.get()}) {
      names.push_back(channel != nullptr ? channel->name() : "<empty>");
    }
    return names;
  }
};

namespace {

class TraceRecorder {
 public:
  TraceRecorder() {
    // The lambda captures this, so the destructor's reset to nullptr is what stops a later trace
    // event from writing into a destroyed recorder.
    PlatformTrace::setRecorder([this](std::string_view event) { events.emplace_back(event); });
  }
  ~TraceRecorder() { PlatformTrace::setRecorder(nullptr); }
  std::vector<std::string> events;

  // The position of the first event that starts with `prefix`, or -1.
  long find(const std::string& prefix) const {
    auto found = std::find_if(events.begin(), events.end(), [&](const std::string& event) {
      // rfind starting at position 0 can only match at index 0, so this is a prefix test; a step
      // name also matches any longer event that begins with it.
      return event.rfind(prefix, 0) == 0;
    });
    // The position is a signed long so that -1 sorts below every real index, which the ordering
    // loop relies on.
    return found == events.end() ? -1 : found - events.begin();
  }
};

TEST(MainFlutterWindowStartUp, RunsItsStepsInOrderAndKeepsTheFrame) {
  HostHarness host;
  TraceRecorder trace;
  auto window = host.launch(false);

  const std::vector<std::string> steps = {
      "FlutterViewController.init",
      "NSWindow.frame",
      "NSWindow.setContentViewController",
      "NSWindow.setFrame display=YES",
      "FlutterMethodChannel.setMethodCallHandler launch_at_startup",
      "FlutterMethodChannel.setMethodCallHandler app",
      "FlutterMethodChannel.setMethodCallHandler proxy",
      "FlutterEngine.registrarForPlugin",
      "NSWindow.awakeFromNib",
  };
  // Starting at -1 lets the first step sit at index 0. A missing step yields -1, which is never
  // greater than the previous position, so absence and wrong order fail the same check. For
  // example, steps found at 0, 3 and 2 fail at the third, since 2 is not above 3.
  long previous = -1;
  for (const auto& step : steps) {
    long at = trace.find(step);
    EXPECT_GT(at, previous) << step << " is missing or out of order";
    previous = at;
  }
  EXPECT_EQ(trace.events.back(), "NSWindow.awakeFromNib") << "the inherited set-up runs last";
  EXPECT_EQ(window->frame(), CGRectMake(0, 0, 1280, 720)) << "the frame before start-up is kept";
  EXPECT_NE(window->contentViewController(), nullptr);
  EXPECT_EQ(window->contentViewController()->viewFrame().size, (CGSize{1280, 720}));
}

TEST(MainFlutterWindowStartUp, ChannelsOutliveTheWindow) {
  HostHarness host;
  host.launch();
  // Holding only a weak_ptr keeps the test from being an owner, so expired() shows whether
  // anything else still holds the window.
  std::weak_ptr<NSWindow> weakWindow = host.window();
  host.releaseWindow();
  EXPECT_TRUE(weakWindow.expired()) << "nothing but its owners keeps the window alive";
  // The handlers are looked up after the window has been freed, so they must still be reachable
  // from the engine's messenger without it.
  auto messenger = host.engine()->binaryMessenger();
  for (const char* channel : {"launch_at_startup", "app", "proxy"}) {
    EXPECT_TRUE(messenger->hasHandlerOnChannel(channel)) << channel;
  }
}

TEST(MainFlutterWindowStartUp, HoldsBothChannelsFromAwakeFromNibOnly) {
  HostHarness host;
  // The window is built directly, not through launch, so only the awakeFromNib call below can set
  // up its channels. The first check shows both members empty right after construction.
  auto window = std::make_shared<MainFlutterWindow>(
      CGRectMake(0, 0, 1280, 720), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
  EXPECT_EQ(MainFlutterWindowTesting::channelNames(*window),
            (std::vector<std::string>{"<empty>", "<empty>"}));
  window->awakeFromNib();
  EXPECT_EQ(MainFlutterWindowTesting::channelNames(*window),
            (std::vector<std::string>{"app", "proxy"}));
}

struct OrderingCase {
  const char* name;
  std::vector<NSWindowOrderingMode> orderings;
  bool visibleAfterwards;
};

TEST(MainFlutterWindowOrdering, HidesAtTheFirstOrderingOnly) {
  // Whatever the first mode, one call leaves the window hidden. From the second call on, the mode
  // decides: {Out, Above} ends visible, while {Above, Above, Out} ends hidden because the last
  // call orders out.
  const std::vector<OrderingCase> cases = {
      {"first ordering above", {NSWindowAbove}, false},
      {"first ordering below", {NSWindowBelow}, false},
      {"first ordering out", {NSWindowOut}, false},
      {"above, then above again", {NSWindowAbove, NSWindowAbove}, true},
      {"out, then above", {NSWindowOut, NSWindowAbove}, true},
      {"out, then below", {NSWindowOut, NSWindowBelow}, true},
      {"above, above, out", {NSWindowAbove, NSWindowAbove, NSWindowOut}, false},
      {"above, out, above", {NSWindowAbove, NSWindowOut, NSWindowAbove}, true},
  };
  for (const auto& row : cases) {
    HostHarness host;
    auto window = std::make_shared<MainFlutterWindow>(
        CGRectMake(0, 0, 100, 100), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
    // Each row gets a fresh harness and window, so one row's first-ordering state cannot carry
    // into the next.
    for (auto mode : row.orderings) window->orderWindow(mode, 0);
    EXPECT_EQ(window->isVisible(), row.visibleAfterwards) << row.name;
    // orderedIndex is checked as well as isVisible, so a window that reports visible but has no
    // place in the window order still fails.
    EXPECT_EQ(window->orderedIndex() != 0, row.visibleAfterwards) << row.name;
  }
}

TEST(MainFlutterWindowOrdering, AMarkThatIsNoBooleanCountsAsUnmarkedAndEachWindowHasItsOwn) {
  struct Case {
    const char* name;
    Value mark;  // null: no mark at all
  };
  const std::vector<Case> cases = {
      {"no mark", Value()},
      {"the integer 1", Value(1)},
      {"the text \"true\"", Value("true")},
      {"a list holding true", Value(Value::Array{Value(true)})},
  };
  for (const auto& row : cases) {
    HostHarness host;
    auto first = std::make_shared<MainFlutterWindow>(
        CGRectMake(0, 0, 100, 100), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
    auto second = std::make_shared<MainFlutterWindow>(
        CGRectMake(0, 0, 100, 100), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
    // Each mark looks true but is not a boolean, and the expectations treat it as absent. The
    // second window never gets a mark, so it shows that the state is kept per window.
    if (!row.mark.isNull())
      first->setAssociatedValue("window_manager.hiddenAtFirstOrdering", row.mark);
    first->orderWindow(NSWindowAbove, 0);
    EXPECT_FALSE(first->isVisible()) << row.name << ": the first ordering hides";
    // The second window is first ordered only after the first window has spent its first ordering,
    // so a flag shared between windows would let it show here.
    second->orderWindow(NSWindowAbove, 0);
    EXPECT_FALSE(second->isVisible()) << row.name << ": the other window hides at its own first";
    first->orderWindow(NSWindowAbove, 0);
    second->orderWindow(NSWindowAbove, 0);
    EXPECT_TRUE(first->isVisible() && second->isVisible()) << row.name << ": later orderings show";
  }
}

TEST(MainFlutterWindowOrdering, TheHideStepsOwnOrderingEndsTheNesting) {
  HostHarness host;
  auto window = std::make_shared<MainFlutterWindow>(
      CGRectMake(0, 0, 100, 100), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
  TraceRecorder trace;
  window->makeKeyAndOrderFront(nullptr);
  // makeKeyAndOrderFront must produce exactly one NSWindowAbove (1) ordering followed by the
  // hiding NSWindowOut (0). The hide's own ordering must not start another round.
  EXPECT_EQ(trace.events,
            (std::vector<std::string>{"NSWindow.makeKeyAndOrderFront", "NSWindow.orderWindow 1",
                                      "NSWindow.orderWindow 0"}));
  EXPECT_FALSE(window->isVisible());
  trace.events.clear();
  // Once the first ordering has been spent, setIsVisible(true) reaches orderWindow once, with mode
  // 1, and the window stays shown.
  window->setIsVisible(true);
  EXPECT_EQ(trace.events, std::vector<std::string>{"NSWindow.orderWindow 1"});
  EXPECT_TRUE(window->isVisible());
}

}  // namespace

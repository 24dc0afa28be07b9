// The window-extension plug-in: its shared instance, its termination event and "quit".

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FlutterMacOS.h"
#include "HostHarness.h"
#include "NSApplication.h"
#include "WindowExtensionPlugin.h"

namespace {

// An engine with the window-extension plug-in registered, connected to a recording interface
// layer.
struct WindowExtensionEngine {
  WindowExtensionEngine() {
    engine->binaryMessenger()->connectInterfaceLayer(layer);
    WindowExtensionPlugin::registerWithRegistrar(
        engine->registrarForPlugin("WindowExtensionPlugin"));
  }

  FlutterReply call(const std::string& method) {
    auto reply = engine->binaryMessenger()->deliverFromInterfaceLayer(
        "window_extension",
        FlutterStandardMethodCodec::encodeMethodCall(FlutterMethodCall(method, Value())));
    if (reply.empty()) return FlutterMethodNotImplemented;
    auto envelope = FlutterStandardMethodCodec::decodeEnvelope(reply);
    if (!envelope) return FlutterError::errorWithCode("TEST_UNDECODABLE_REPLY", envelope.error);
    if (auto* value = std::get_if<Value>(&*envelope.value)) return std::move(*value);
    return std::get<FlutterError>(*envelope.value);
  }

  std::shared_ptr<FlutterEngine> engine = std::make_shared<FlutterEngine>();
  std::shared_ptr<RecordingInterfaceLayer> layer = std::make_shared<RecordingInterfaceLayer>();
};

TEST(WindowExtensionPlugin, SharedInstanceLivesExactlyAsLongAsTheHandlerOfTheLatestRegistration) {
  ASSERT_EQ(WindowExtensionPlugin::sharedInstance(), nullptr) << "none before registration";
  auto first = std::make_unique<WindowExtensionEngine>();
  std::weak_ptr<WindowExtensionPlugin> firstInstance = WindowExtensionPlugin::sharedInstance();
  ASSERT_FALSE(firstInstance.expired());

  auto second = std::make_unique<WindowExtensionEngine>();
  EXPECT_NE(WindowExtensionPlugin::sharedInstance(), firstInstance.lock());
  EXPECT_FALSE(firstInstance.expired()) << "the first engine's handler still holds its plug-in";

  first.reset();
  EXPECT_TRUE(firstInstance.expired()) << "plug-in, channel and messenger form no cycle";
  second.reset();
  EXPECT_EQ(WindowExtensionPlugin::sharedInstance(), nullptr);
}

TEST(WindowExtensionPlugin, TerminationOperationSendsOneEventEachTime) {
  WindowExtensionEngine host;
  auto plugin = WindowExtensionPlugin::sharedInstance();
  ASSERT_NE(plugin, nullptr);
  for (std::size_t time = 1; time <= 3; ++time) {
    plugin->handleTerminateRequest();
    ASSERT_EQ(host.layer->received.size(), time);
    EXPECT_EQ(host.layer->received.back().first, "window_extension");
    EXPECT_EQ(host.layer->received.back().second,
              FlutterMethodCall("onTerminateRequested", Value()));
  }
  host.layer.reset();
  plugin->handleTerminateRequest();  // no interface layer: dropped quietly
}

// Delivers the given methods on "window_extension", one per event, and records the replies.
class CallingEventSource : public NSEventSource {
 public:
  CallingEventSource(WindowExtensionEngine& host, std::vector<std::string> methods)
      : host_(host), methods_(std::move(methods)) {}
  bool handleNextEvent() override {
    if (replies.size() == methods_.size()) return false;
    replies.push_back(describeReply(host_.call(methods_[replies.size()])));
    return true;
  }
  std::vector<std::string> replies;

 private:
  WindowExtensionEngine& host_;
  std::vector<std::string> methods_;
};

TEST(WindowExtensionPlugin, QuitStopsTheEventLoopAfterTheCallAndOtherMethodsAreNotImplemented) {
  NSApplication::resetForTesting();
  WindowExtensionEngine host;
  auto source = std::make_shared<CallingEventSource>(
      host, std::vector<std::string>{"onTerminateRequested", "terminate", "quit", "quit"});
  NSApp->setEventSource(source);
  NSApp->run();
  EXPECT_EQ(source->replies,
            (std::vector<std::string>{"not implemented", "not implemented", "value null"}))
      << "the loop ends right after \"quit\"";
  EXPECT_FALSE(NSApp->isRunning());
  EXPECT_TRUE(host.engine->binaryMessenger()->contractFaults().empty());
  NSApplication::resetForTesting();
}

}  // namespace

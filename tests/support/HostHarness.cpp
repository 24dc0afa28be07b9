#include "HostHarness.h"

#include <filesystem>
#include <sstream>

#include "ConsoleValues.h"
#include "NSBundle.h"
#include "NSUserDefaults.h"

void RecordingInterfaceLayer::engineDidStart(const std::shared_ptr<FlutterEngine>& engine) {
  engines.push_back(engine);
  // shared_from_this needs the layer to be owned by a shared_ptr, as make_shared in the harness
  // ensures.
  engine->binaryMessenger()->connectInterfaceLayer(shared_from_this());
}

void RecordingInterfaceLayer::receiveMessage(const std::string& channel,
                                             const std::vector<std::uint8_t>& message) {
  auto call = FlutterStandardMethodCodec::decodeMethodCall(message);
  // Messages that do not decode as a method call are not recorded.
  if (call) received.emplace_back(channel, *call.value);
}

HostHarness::HostHarness() {
  namespace fs = std::filesystem;
  // folder_ is the first member, so the temporary folder exists before these paths are built from
  // it.
  bundlePath_ = folder_ / "Quorvel.app";
  configHome_ = folder_ / "config";
  dataHome_ = folder_ / "data";
  fs::create_directories(bundlePath_ + "/Contents/MacOS");
  fs::copy_file(std::string(QUORVEL_SOURCE_DIR) + "/Runner/Info.plist",
                bundlePath_ + "/Contents/Info.plist");
  fs::copy(std::string(QUORVEL_SOURCE_DIR) + "/Runner/Resources", resourcesPath(),
           fs::copy_options::recursive);
  fs::create_directories(configHome_);
  fs::create_directories(dataHome_);

  environment_.push_back(
      std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", configHome_.c_str()));
  environment_.push_back(std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", dataHome_.c_str()));
  for (const char* name :
       {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "HTTP_PROXY"}) {
    // A null value unsets each proxy variable; each is restored when environment_ is destroyed.
    environment_.push_back(std::make_unique<ScopedEnvironment>(name, nullptr));
  }

  NSBundle::setMainBundlePathForTesting(bundlePath_);
  NSUserDefaults::resetStandardUserDefaultsForTesting();
  NSApplication::resetForTesting();
  interfaceLayer_ = std::make_shared<RecordingInterfaceLayer>();
  FlutterInterfaceLayer::setCurrent(interfaceLayer_);
  loginItems_ = std::make_shared<FakeLoginItemService>();
  SMAppService::setMainAppServiceForTesting(loginItems_);
}

HostHarness::~HostHarness() {
  // The window and delegate go before NSApp is reset; the environment and the temporary folder are
  // undone afterwards by member destruction, the folder last.
  window_.reset();
  delegate_.reset();
  NSApplication::resetForTesting();
  FlutterInterfaceLayer::setCurrent(nullptr);
  interfaceLayer_.reset();
  SMAppService::setMainAppServiceForTesting(nullptr);
  NSUserDefaults::resetStandardUserDefaultsForTesting();
  NSBundle::setMainBundlePathForTesting("");
}

std::shared_ptr<NSWindow> HostHarness::launch(bool orderFront) {
  auto objects = NSApplicationLaunch(orderFront);
  // On failure delegate_ and window_ keep what they held before.
  if (!objects || objects->windows.empty()) return nullptr;
  delegate_ = objects->delegate;
  window_ = objects->windows.front();
  return window_;
}

std::shared_ptr<NSWindow> HostHarness::relaunch(bool orderFront) {
  window_.reset();
  delegate_.reset();
  NSApplication::resetForTesting();
  // The old layer, with the engines it kept, is released by this assignment.
  interfaceLayer_ = std::make_shared<RecordingInterfaceLayer>();
  FlutterInterfaceLayer::setCurrent(interfaceLayer_);
  NSUserDefaults::resetStandardUserDefaultsForTesting();
  return launch(orderFront);
}

void HostHarness::releaseWindow() {
  if (!window_) return;
  // NSApp drops its reference first, then the harness drops its own.
  NSApp->releaseTopLevelObject(window_.get());
  window_.reset();
}

std::shared_ptr<FlutterEngine> HostHarness::engine() const {
  return interfaceLayer_->engines.empty() ? nullptr : interfaceLayer_->engines.back();
}

std::vector<std::uint8_t> HostHarness::send(const std::string& channel,
                                            const std::vector<std::uint8_t>& bytes) {
  return engine()->binaryMessenger()->deliverFromInterfaceLayer(channel, bytes);
}

FlutterReply HostHarness::call(const std::string& channel, const std::string& method,
                               const Value& arguments) {
  auto reply = send(
      channel, FlutterStandardMethodCodec::encodeMethodCall(FlutterMethodCall(method, arguments)));
  // Empty bytes map to not-implemented without being decoded.
  if (reply.empty()) return FlutterMethodNotImplemented;
  auto envelope = FlutterStandardMethodCodec::decodeEnvelope(reply);
  // Undecodable bytes become an error that carries the decoder's error text.
  if (!envelope) return FlutterError::errorWithCode("TEST_UNDECODABLE_REPLY", envelope.error);
  if (auto* value = std::get_if<Value>(&*envelope.value)) return std::move(*value);
  return std::get<FlutterError>(*envelope.value);
}

std::string describeReply(const FlutterReply& reply) {
  if (const auto* value = std::get_if<Value>(&reply)) {
    return "value " + consoleJSONFromValue(*value).dump();
  }
  if (const auto* error = std::get_if<FlutterError>(&reply)) {
    std::ostringstream text;
    text << "error " << error->code() << " / "
         << (error->message() ? *error->message() : std::string("<no message>")) << " / "
         << consoleJSONFromValue(error->details()).dump();
    return text.str();
  }
  // Any reply that is neither a value nor an error reads as not implemented.
  return "not implemented";
}

#include "LaunchAtStartupChannel.h"

#include "ChannelArguments.h"
#include "ServiceManagement.h"

namespace {

// Switches the login item as the arguments of "launchAtStartupSetEnabled" ask. Arguments that are
// not a map with text keys, a map without "setEnabledValue" and a value that is not strictly a
// Boolean all change nothing: only a Boolean ever reaches the login-item service.
void setLaunchAtStartupFromArguments(const Value& arguments) {
  if (textKeyedMap(arguments) == nullptr) return;
  const Value* requested = arguments.objectForKey("setEnabledValue");
  if (requested == nullptr) return;
  if (auto enabled = strictBooleanValue(*requested)) {
    SMAppService::mainAppService()->setEnabled(*enabled);
  }
}

void handleLaunchAtStartupCall(const FlutterMethodCall& call, FlutterResult result) {
  const std::string& method = call.method();
  if (method == "launchAtStartupIsEnabled") {
    result(SMAppService::mainAppService()->isEnabled());
  } else if (method == "launchAtStartupSetEnabled") {
    setLaunchAtStartupFromArguments(call.arguments());
    result(nullptr);
  } else {
    result(FlutterMethodNotImplemented);
  }
}

}  // namespace

void setupLaunchAtStartupChannel(const std::shared_ptr<FlutterBinaryMessenger>& messenger) {
  auto channel = FlutterMethodChannel::methodChannelWithName("launch_at_startup", messenger);
  if (!channel) return;
  channel->setMethodCallHandler(handleLaunchAtStartupCall);
}

#include "LaunchAtStartupChannel.h"

void setupLaunchAtStartupChannel(const std::shared_ptr<FlutterBinaryMessenger>& messenger) {
  auto channel = FlutterMethodChannel::methodChannelWithName("launch_at_startup", messenger);
  if (!channel) return;
  channel->setMethodCallHandler([](const FlutterMethodCall& /*call*/, FlutterResult result) {
    result(FlutterMethodNotImplemented);
  });
}

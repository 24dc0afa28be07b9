#include "FlutterInterfaceLayer.h"

#include <iostream>

#include "FlutterConsole.h"
#include "NSApplication.h"

namespace {
std::shared_ptr<FlutterInterfaceLayer>& installedLayer() {
  static std::shared_ptr<FlutterInterfaceLayer> layer;
  return layer;
}
}  // namespace

std::shared_ptr<FlutterInterfaceLayer> FlutterInterfaceLayer::current() {
  auto& layer = installedLayer();
  if (!layer) {
    auto console = std::make_shared<FlutterConsole>(std::cin, std::cout);
    NSApplication::sharedApplication()->setEventSource(console);
    layer = console;
  }
  return layer;
}

void FlutterInterfaceLayer::setCurrent(std::shared_ptr<FlutterInterfaceLayer> layer) {
  installedLayer() = std::move(layer);
}

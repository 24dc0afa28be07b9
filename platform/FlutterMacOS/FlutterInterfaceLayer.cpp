/*
 * Keeps the installed interface layer in one function-local static, created on first use.
 */
#include "FlutterInterfaceLayer.h"

namespace {
std::shared_ptr<FlutterInterfaceLayer>& installedLayer() {
  static std::shared_ptr<FlutterInterfaceLayer> layer;
  return layer;
}
}  // namespace

std::shared_ptr<FlutterInterfaceLayer> FlutterInterfaceLayer::current() {
  return installedLayer();
}

void FlutterInterfaceLayer::setCurrent(std::shared_ptr<FlutterInterfaceLayer> layer) {
  installedLayer() = std::move(layer);
}

#pragma once

#include <memory>

#include "FlutterPlugin.h"

// The screen-information plug-in: channel "screen_information". Describing the screens belongs to
// the interface layer's world, not to this host, so the channel answers every method with
// not-implemented.
class ScreenInformationPlugin {
 public:
  // Installs the handler of "screen_information" on the registrar's messenger, which owns it from
  // then on. Keeps no reference to the registrar.
  static void registerWithRegistrar(const std::shared_ptr<FlutterPluginRegistrar>& registrar);
};

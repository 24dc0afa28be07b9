#pragma once

#include <memory>

#include "FlutterPlugin.h"

// The in-app web-view plug-in: channel "embedded_web_view". Showing web content belongs to the
// interface layer's world, not to this host, so the channel answers every method with
// not-implemented.
//
// The plug-in is set up by constructing an instance with a registrar; whoever constructs it may
// release it at once. Everything that answers the channel is owned by the handler installed with
// the registrar's messenger, never by this object: a C++ object cannot hand out a strong reference
// to itself from its own constructor, so the object is only the handle that performs the set-up.
// Construction and destruction are reported to PlatformTrace ("EmbeddedWebViewPlugin.init",
// "EmbeddedWebViewPlugin.dealloc"), so that tests can see when an instance lives.
class EmbeddedWebViewPlugin {
 public:
  // Installs the handler of "embedded_web_view" on the registrar's messenger, which owns it from
  // then on. Keeps no reference to the registrar.
  explicit EmbeddedWebViewPlugin(const std::shared_ptr<FlutterPluginRegistrar>& registrar);
  ~EmbeddedWebViewPlugin();
  EmbeddedWebViewPlugin(const EmbeddedWebViewPlugin&) = delete;
  EmbeddedWebViewPlugin& operator=(const EmbeddedWebViewPlugin&) = delete;

  // The class-level entry: sets the plug-in up through a new instance, released at once. Reported
  // to PlatformTrace as "EmbeddedWebViewPlugin.registerWithRegistrar".
  static void registerWithRegistrar(const std::shared_ptr<FlutterPluginRegistrar>& registrar);
};

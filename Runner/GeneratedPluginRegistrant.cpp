/*
 * Hands each platform plug-in a registrar taken from the registry under the plug-in's class name,
 * one after another in a fixed sequence. The main window's awakeFromNib calls it with the view
 * controller as the registry, after the window's own three channels are set up.
 */
#include "GeneratedPluginRegistrant.h"

#include "AccentColorPlugin.h"
#include "AppRestartPlugin.h"
#include "BarcodeScannerPlugin.h"
#include "CrashReportingPlugin.h"
#include "DeepLinksPlugin.h"
#include "DeviceInformationPlugin.h"
#include "EmbeddedWebViewPlugin.h"
#include "FilePanelsPlugin.h"
#include "FilePickingPlugin.h"
#include "GlobalHotKeysPlugin.h"
#include "KeepAwakePlugin.h"
#include "KeyValuePreferencesPlugin.h"
#include "NetworkConnectivityPlugin.h"
#include "PackageInformationPlugin.h"
#include "ScreenInformationPlugin.h"
#include "ScriptEnginePlugin.h"
#include "SqlDatabasePlugin.h"
#include "StandardFoldersPlugin.h"
#include "TrayIconPlugin.h"
#include "UrlOpeningPlugin.h"
#include "WindowExtensionPlugin.h"
#include "WindowManagerPlugin.h"

// The key string is the only thing tying a registrar to its plug-in, so renaming a class without
// changing its string keeps the old key.
void RegisterGeneratedPlugins(FlutterPluginRegistry& registry) {
  // This sequence is the sequence in which the plug-ins set themselves up, so moving a line
  // changes which setup runs first.
  DeepLinksPlugin::registerWithRegistrar(registry.registrarForPlugin("DeepLinksPlugin"));
  NetworkConnectivityPlugin::registerWithRegistrar(
      registry.registrarForPlugin("NetworkConnectivityPlugin"));
  DeviceInformationPlugin::registerWithRegistrar(
      registry.registrarForPlugin("DeviceInformationPlugin"));
  AccentColorPlugin::registerWithRegistrar(registry.registrarForPlugin("AccentColorPlugin"));
  FilePickingPlugin::registerWithRegistrar(registry.registrarForPlugin("FilePickingPlugin"));
  FilePanelsPlugin::registerWithRegistrar(registry.registrarForPlugin("FilePanelsPlugin"));
  // Set up through a new instance; the instance is released as soon as it is constructed.
  std::make_shared<EmbeddedWebViewPlugin>(registry.registrarForPlugin("EmbeddedWebViewPlugin"));
  // Unlike the plug-in above, this one and every one after it goes through the static
  // registerWithRegistrar entry point.
  ScriptEnginePlugin::registerWithRegistrar(registry.registrarForPlugin("ScriptEnginePlugin"));
  GlobalHotKeysPlugin::registerWithRegistrar(registry.registrarForPlugin("GlobalHotKeysPlugin"));
  BarcodeScannerPlugin::registerWithRegistrar(registry.registrarForPlugin("BarcodeScannerPlugin"));
  PackageInformationPlugin::registerWithRegistrar(
      registry.registrarForPlugin("PackageInformationPlugin"));
  StandardFoldersPlugin::registerWithRegistrar(
      registry.registrarForPlugin("StandardFoldersPlugin"));
  AppRestartPlugin::registerWithRegistrar(registry.registrarForPlugin("AppRestartPlugin"));
  ScreenInformationPlugin::registerWithRegistrar(
      registry.registrarForPlugin("ScreenInformationPlugin"));
  CrashReportingPlugin::registerWithRegistrar(registry.registrarForPlugin("CrashReportingPlugin"));
  KeyValuePreferencesPlugin::registerWithRegistrar(
      registry.registrarForPlugin("KeyValuePreferencesPlugin"));
  SqlDatabasePlugin::registerWithRegistrar(registry.registrarForPlugin("SqlDatabasePlugin"));
  TrayIconPlugin::registerWithRegistrar(registry.registrarForPlugin("TrayIconPlugin"));
  UrlOpeningPlugin::registerWithRegistrar(registry.registrarForPlugin("UrlOpeningPlugin"));
  KeepAwakePlugin::registerWithRegistrar(registry.registrarForPlugin("KeepAwakePlugin"));
  // The application delegate asks this class for a shared instance on every quit request and copes
  // with getting none.
  WindowExtensionPlugin::registerWithRegistrar(
      registry.registrarForPlugin("WindowExtensionPlugin"));
  // Registered last; the main window's ordering override also calls a static function of this
  // class on every ordering.
  WindowManagerPlugin::registerWithRegistrar(registry.registrarForPlugin("WindowManagerPlugin"));
}

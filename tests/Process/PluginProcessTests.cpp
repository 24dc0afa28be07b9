// The bundle's plug-ins and the application delegate, seen from the interface layer of a running
// process.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ConsoleProcess.h"
#include "TemporaryDirectory.h"

namespace {

using JSON = ConsoleProcess::JSON;

// The plug-in keys in their order of registration.
const std::vector<std::string> kPluginKeys = {
    "DeepLinksPlugin",           "NetworkConnectivityPlugin", "DeviceInformationPlugin",
    "AccentColorPlugin",         "FilePickingPlugin",         "FilePanelsPlugin",
    "EmbeddedWebViewPlugin",     "ScriptEnginePlugin",        "GlobalHotKeysPlugin",
    "BarcodeScannerPlugin",      "PackageInformationPlugin",  "StandardFoldersPlugin",
    "AppRestartPlugin",          "ScreenInformationPlugin",   "CrashReportingPlugin",
    "KeyValuePreferencesPlugin", "SqlDatabasePlugin",         "TrayIconPlugin",
    "UrlOpeningPlugin",          "KeepAwakePlugin",           "WindowExtensionPlugin",
    "WindowManagerPlugin",
};

// The channels of the plug-ins that live in separate libraries and answer not-implemented.
const std::vector<std::string> kSharedNotImplementedChannels = {
    "embedded_web_view", "script_engine", "global_hot_keys", "tray_icon"};

// The event the host emits before it answers a terminate request. Its arguments are null.
const JSON kTerminateEvent =
    JSON::parse(R"({"event": {"channel": "window_extension", "method": "onTerminateRequested",
                              "arguments": null}})");

// Builds a channel call with no arguments field.
JSON call(const std::string& channel, const std::string& method) {
  return {{"channel", channel}, {"method", method}};
}

// Checks that the host at the other end runs every plug-in, those in the separate libraries
// included.
void expectEveryPluginAnswers(ConsoleProcess& host) {
  JSON state = host.request({{"system", "state"}});
  // The list must match exactly, order included. A plug-in that failed to register, or registered
  // out of turn, shows up here.
  EXPECT_EQ(state["result"]["plugins"], JSON(kPluginKeys)) << state.dump();
  // These channels can only answer not-implemented if their libraries were loaded into the running
  // process.
  for (const auto& channel : kSharedNotImplementedChannels) {
    EXPECT_EQ(host.request(call(channel, "anything")), JSON::parse(R"({"notImplemented": true})"))
        << channel;
  }
  // One exchange yields two lines in a fixed order: the event first, then the "cancel" answer.
  EXPECT_EQ(host.exchange({{"system", "terminate"}}),
            (std::vector<JSON>{kTerminateEvent, JSON::parse(R"({"result": "cancel"})")}));
}

TEST(PluginProcess, TerminateIsRefusedAfterTellingTheInterfaceLayerEachTime) {
  TemporaryDirectory home;
  ConsoleProcess host(home.path());
  // Refusing is repeated on every request. The id is echoed on the answer but not on the event.
  for (int time = 1; time <= 3; ++time) {
    EXPECT_EQ(host.exchange({{"system", "terminate"}, {"id", time}}),
              (std::vector<JSON>{kTerminateEvent, {{"result", "cancel"}, {"id", time}}}))
        << "request " << time;
  }
  // The host keeps running after the refusals and still answers other system forms.
  EXPECT_EQ(host.request({{"system", "secureRestorableState"}}),
            JSON::parse(R"({"result": true})"));
  EXPECT_EQ(host.request({{"system", "lastWindowClosed"}}), JSON::parse(R"({"result": false})"));
  host.closeInput();
  EXPECT_EQ(host.waitForExit(), 0);
}

TEST(PluginProcess, ReopenShowsTheWindowThatTheWindowManagerHid) {
  TemporaryDirectory home;
  ConsoleProcess host(home.path());
  // Showing and then hiding through the window manager leaves the window hidden, which isVisible
  // confirms.
  for (const char* method : {"show", "hide"}) {
    EXPECT_EQ(host.request(call("window_manager", method)), JSON::parse(R"({"result": null})"))
        << method;
  }
  EXPECT_EQ(host.request(call("window_manager", "isVisible")), JSON::parse(R"({"result": false})"));

  // When the request says a window is visible, the reopen still answers true but shows nothing and
  // activates nothing.
  EXPECT_EQ(host.request({{"system", "reopen"}, {"hasVisibleWindows", true}}),
            JSON::parse(R"({"result": true})"));
  JSON state = host.request({{"system", "state"}})["result"];
  EXPECT_EQ(state["windows"][0]["visible"], false) << "a reported visible window changes nothing";
  EXPECT_EQ(state["activations"], 0);

  // Without visible windows, the reopen shows the window, makes it key and activates the
  // application once.
  EXPECT_EQ(host.request({{"system", "reopen"}, {"hasVisibleWindows", false}}),
            JSON::parse(R"({"result": true})"));
  state = host.request({{"system", "state"}})["result"];
  EXPECT_EQ(state["windows"][0]["visible"], true) << state.dump();
  EXPECT_EQ(state["windows"][0]["key"], true) << state.dump();
  EXPECT_EQ(state["activations"], 1);
  EXPECT_EQ(host.request(call("window_manager", "isVisible")), JSON::parse(R"({"result": true})"));
}

TEST(PluginProcess, ClosingTheLastWindowKeepsTheProcessAndItsPluginsRunning) {
  TemporaryDirectory home;
  ConsoleProcess host(home.path());
  // Closing window 0 empties the window list, but the process and its plug-ins stay up.
  EXPECT_EQ(host.request({{"system", "close"}, {"window", 0}}), JSON::parse(R"({"result": null})"));
  JSON state = host.request({{"system", "state"}})["result"];
  EXPECT_EQ(state["windows"], JSON::array());
  // There is no window to bring back, so the reopen answers true and the activation count stays 0.
  EXPECT_EQ(host.request({{"system", "reopen"}, {"hasVisibleWindows", false}}),
            JSON::parse(R"({"result": true})"));
  EXPECT_EQ(host.request({{"system", "state"}})["result"]["activations"], 0)
      << "an empty window list activates nothing";
  expectEveryPluginAnswers(host);
  // "quit" ends the host even though its input is still open, so waitForExit returns without
  // closeInput.
  EXPECT_EQ(host.request(call("window_extension", "quit")), JSON::parse(R"({"result": null})"));
  EXPECT_EQ(host.waitForExit(), 0);
}

TEST(PluginProcess, QuitEndsTheProcessWithStatusZero) {
  TemporaryDirectory home;
  ConsoleProcess host(home.path());
  EXPECT_EQ(host.request(call("window_extension", "quit")), JSON::parse(R"({"result": null})"));
  EXPECT_EQ(host.waitForExit(), 0) << "the process ends without its input being closed";
}

TEST(PluginProcess, TheBundleFindsItsPluginLibrariesWhereverItIsCopied) {
  namespace fs = std::filesystem;
  // LD_LIBRARY_PATH is unset for this scope, so the host can only find its plug-in libraries
  // through paths relative to the bundle.
  ScopedEnvironment noLibraryPath("LD_LIBRARY_PATH", nullptr);
  TemporaryDirectory home;
  const std::string copy = home / "elsewhere/Quorvel.app";
  fs::create_directories(home / "elsewhere");
  // copy_symlinks keeps links as links, so the copy has the same layout as the build rather than
  // the files the links point to.
  fs::copy(QUORVEL_BUNDLE_DIR, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);

  // The same checks run on the build's bundle and on the copy.
  for (const std::string& bundle : {std::string(QUORVEL_BUNDLE_DIR), copy}) {
    SCOPED_TRACE(bundle);
    ConsoleProcess host(home.path(), {}, bundle);
    expectEveryPluginAnswers(host);
    host.closeInput();
    EXPECT_EQ(host.waitForExit(), 0);
  }

  // With the copy's Frameworks folder removed, the copy cannot fall back on the build's libraries,
  // so its start must fail.
  fs::remove_all(copy + "/Contents/Frameworks");
  ConsoleProcess withoutLibraries(home.path(), {}, copy);
  withoutLibraries.closeInput();
  EXPECT_NE(withoutLibraries.waitForExit(), 0)
      << "the copy loads the libraries of its own Frameworks folder, not those of the build";
}

}  // namespace

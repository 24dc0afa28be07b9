#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FakeLoginItemService.h"
#include "FlutterInterfaceLayer.h"
#include "FlutterMacOS.h"
#include "NSApplication.h"
#include "NSWindow.h"
#include "TemporaryDirectory.h"

// An interface layer for tests: keeps the engines that start under it (as the real one does)
// and records every message the host sends to it.
class RecordingInterfaceLayer : public FlutterInterfaceLayer,
                                public FlutterInterfaceLayerConnection,
                                public std::enable_shared_from_this<RecordingInterfaceLayer> {
 public:
  void engineDidStart(const std::shared_ptr<FlutterEngine>& engine) override;
  void receiveMessage(const std::string& channel,
                      const std::vector<std::uint8_t>& message) override;

  std::vector<std::shared_ptr<FlutterEngine>> engines;
  // Method calls received, as (channel, call).
  std::vector<std::pair<std::string, FlutterMethodCall>> received;
};

// Boots the host in process against the stand-ins: a copy of the application bundle in a
// temporary folder (Info.plist and the resources from the source tree), temporary XDG folders,
// no proxy variables, a fresh NSApp, fresh user defaults, a recording interface layer and a fake
// login-item service in place of the main app service.
// Everything is undone when the harness goes.
class HostHarness {
 public:
  HostHarness();
  ~HostHarness();
  HostHarness(const HostHarness&) = delete;
  HostHarness& operator=(const HostHarness&) = delete;

  // Launches the host with the loading steps of the application main routine
  // (`NSApplicationLaunch`): creates the delegate and the main window, sends `awakeFromNib`, then
  // (when `orderFront`) orders the window front. Answers the main window, or null when the
  // bundle's Info.plist names no interface description.
  std::shared_ptr<NSWindow> launch(bool orderFront = true);

  // Drops every strong reference to the main window that the harness and NSApp hold, so that
  // the window is destroyed unless the test still holds it.
  void releaseWindow();

  // Starts the host again as a new process would, in the same bundle and XDG folders: drops the
  // window, the delegate, the engines, NSApp and the shared user defaults (so their file is read
  // again), installs a fresh recording interface layer, then launches as `launch` does.
  std::shared_ptr<NSWindow> relaunch(bool orderFront = true);

  // Sends a method call from the interface layer and answers the decoded reply: a value, an
  // error, or not-implemented for the empty reply.
  FlutterReply call(const std::string& channel, const std::string& method,
                    const Value& arguments = {});
  // Sends raw bytes and answers the raw reply.
  std::vector<std::uint8_t> send(const std::string& channel,
                                 const std::vector<std::uint8_t>& bytes);

  std::shared_ptr<FlutterEngine> engine() const;
  std::shared_ptr<NSWindow> window() const { return window_; }
  std::shared_ptr<NSApplicationDelegate> delegate() const { return delegate_; }
  RecordingInterfaceLayer& interfaceLayer() { return *interfaceLayer_; }
  // The fake login-item service that answers for the main app service while the harness lives.
  FakeLoginItemService& loginItems() { return *loginItems_; }

  const std::string& bundlePath() const { return bundlePath_; }
  // `<bundle>/Contents/Resources`.
  std::string resourcesPath() const { return bundlePath_ + "/Contents/Resources"; }
  const std::string& configHome() const { return configHome_; }
  const std::string& dataHome() const { return dataHome_; }
  const TemporaryDirectory& folder() const { return folder_; }

 private:
  TemporaryDirectory folder_;
  std::string bundlePath_;
  std::string configHome_;
  std::string dataHome_;
  std::vector<std::unique_ptr<ScopedEnvironment>> environment_;
  std::shared_ptr<RecordingInterfaceLayer> interfaceLayer_;
  std::shared_ptr<FakeLoginItemService> loginItems_;
  std::shared_ptr<NSApplicationDelegate> delegate_;
  std::shared_ptr<NSWindow> window_;
};

// Readable forms of replies for assertions.
std::string describeReply(const FlutterReply& reply);

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "NSApplicationDelegate.h"
#include "NSGeometry.h"
#include "NSNib.h"

class NSImage;
class NSWindow;

// Something the event loop waits on: the interface layer's input, in this build.
class NSEventSource {
 public:
  virtual ~NSEventSource() = default;
  // Waits for and handles one event on the main thread. Answers false when the source has ended
  // and will deliver no more events.
  virtual bool handleNextEvent() = 0;
  // Called once each time the event loop that waited on this source has ended, whether the
  // source ended or the loop was stopped, so that the source can finish what it owes (output
  // it still holds, for example).
  virtual void eventLoopDidEnd() {}
};

// The shared application: window list, key window, activation, icon image, delegate and the
// main event loop. Reach it through `NSApp` once `sharedApplication` has run.
class NSApplication : public std::enable_shared_from_this<NSApplication> {
 public:
  // Creates the shared application on first use and stores it in `NSApp`.
  static std::shared_ptr<NSApplication> sharedApplication();

  // Test seam: replaces `NSApp` with a fresh application (no delegate, icon, key window, event
  // source or loaded interface; activation count 0). Windows that are alive stay in the list.
  static void resetForTesting();

  // A snapshot of the live windows, in creation order; each entry is a strong reference.
  std::vector<std::shared_ptr<NSWindow>> windows() const;
  std::shared_ptr<NSWindow> keyWindow() const { return keyWindow_.lock(); }

  // The application holds its delegate weakly; whoever created it keeps it alive.
  std::shared_ptr<NSApplicationDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<NSApplicationDelegate>& delegate) { delegate_ = delegate; }

  // Brings the application to the front. Counted, so tests can see how often it happened.
  void activateIgnoringOtherApps(bool flag);
  int activationCount() const { return activationCount_; }

  std::shared_ptr<NSImage> applicationIconImage() const { return applicationIconImage_; }
  // Shows `image` as the application's icon; the application holds it.
  void setApplicationIconImage(std::shared_ptr<NSImage> image) {
    applicationIconImage_ = std::move(image);
  }

  // Installs the source the event loop waits on; the application holds it. `NSApplicationMain`
  // runs the process's set-up steps (see NSApplicationMainSetup), which install the process's
  // source; tests install their own.
  void setEventSource(std::shared_ptr<NSEventSource> source) { eventSource_ = std::move(source); }

  // Runs the event loop until `stop` is called or the event source ends.
  void run();
  // Ends the event loop after the event being handled.
  void stop(const void* sender);
  bool isRunning() const { return running_; }

  // Asks the delegate whether to terminate; on `NSTerminateNow` the event loop stops so that the
  // process can exit with status 0. Answers the delegate's reply (`NSTerminateNow` without one).
  NSApplicationTerminateReply terminate(const void* sender);

  // Keeps the top-level objects of the loaded main interface description alive.
  void holdTopLevelObjects(std::vector<std::shared_ptr<void>> objects);
  // Called by a window released when closed: lets go of the description's reference to it.
  void releaseTopLevelObject(const void* object);

  // Window bookkeeping, for NSWindow only.
  void windowDidBecomeKey(const std::shared_ptr<NSWindow>& window) { keyWindow_ = window; }
  // A window taken off screen stops being the key window.
  void windowDidOrderOut(const NSWindow& window) {
    if (keyWindow_.lock().get() == &window) keyWindow_.reset();
  }
  void windowDidClose(NSWindow& window);

 private:
  std::weak_ptr<NSApplicationDelegate> delegate_;
  std::weak_ptr<NSWindow> keyWindow_;
  std::shared_ptr<NSImage> applicationIconImage_;
  std::shared_ptr<NSEventSource> eventSource_;
  std::vector<std::shared_ptr<void>> topLevelObjects_;
  int activationCount_ = 0;
  bool running_ = false;
  bool stopRequested_ = false;
};

// The shared application; empty until `NSApplication::sharedApplication` first runs.
extern std::shared_ptr<NSApplication> NSApp;

// A step that `NSApplicationMain` runs for the process, after creating `NSApp` and before loading
// the main interface description: it connects the application and the engine to whatever drives
// them in this process. Declare one at namespace scope in the library that provides that
// connection; steps run in the order they were registered. Only `NSApplicationMain` runs them, so
// tests, benchmarks and fuzz targets, which launch through `NSApplicationLaunch`, install their
// own event source and interface layer instead.
struct NSApplicationMainSetup {
  explicit NSApplicationMainSetup(std::function<void(NSApplication&)> step);
};

// The loading steps of `NSApplicationMain`, without its set-up steps and the event loop: creates
// `NSApp` if needed, loads the main interface description named by NSMainNibFile in the main
// bundle's Info.plist (delegate, windows, `awakeFromNib`), hands its top-level objects to `NSApp`
// to hold, orders the windows that are visible at launch to the front (unless
// `orderVisibleWindowsFront` is false) and tells the delegate that launching finished. Answers
// the loaded objects (the caller may drop them: `NSApp` holds them too), or nothing when Info.plist
// names no interface description that the program registered.
std::optional<NSNibTopLevelObjects> NSApplicationLaunch(bool orderVisibleWindowsFront = true);

// The application main routine: creates `NSApp`, runs the process's set-up steps, launches as
// `NSApplicationLaunch` does and runs the event loop. Answers 0 once the loop has stopped, 1 when
// the interface description cannot be found.
int NSApplicationMain(int argc, const char* argv[]);

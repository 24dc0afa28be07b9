// The one place where the console is connected for the process: before the main interface
// description is loaded, the console on standard input and output becomes the interface layer
// that engines start under and the event source the application's event loop waits on.

#include <unistd.h>

#include <memory>

#include "FlutterConsole.h"
#include "FlutterInterfaceLayer.h"
#include "NSApplication.h"

namespace {

const NSApplicationMainSetup processConsole([](NSApplication& application) {
  auto console = std::make_shared<FlutterConsole>(STDIN_FILENO, STDOUT_FILENO);
  FlutterInterfaceLayer::setCurrent(console);
  application.setEventSource(console);
});

}  // namespace

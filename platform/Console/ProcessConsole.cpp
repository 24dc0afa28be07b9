// The one place where the console is connected for the process: before the main interface
// description is loaded, the console on standard input and output becomes the interface layer
// that engines start under and the event source the application's event loop waits on. A reader
// that closes the output does not end the process: the console drops what it cannot write and
// goes on with its input, as its output promises.

#include <signal.h>
#include <unistd.h>

#include <memory>

#include "FlutterConsole.h"
#include "FlutterInterfaceLayer.h"
#include "NSApplication.h"

namespace {

const NSApplicationMainSetup processConsole([](NSApplication& application) {
  ::signal(SIGPIPE, SIG_IGN);
  auto console = std::make_shared<FlutterConsole>(STDIN_FILENO, STDOUT_FILENO);
  FlutterInterfaceLayer::setCurrent(console);
  application.setEventSource(console);
});

}  // namespace

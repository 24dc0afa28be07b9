// One console line through the whole host in process: the main window is loaded once, with its
// channels and plug-ins, against temporary XDG folders; every input is one request line.

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string_view>

#include "FlutterConsole.h"
#include "FlutterInterfaceLayer.h"
#include "InProcessHostEnvironment.h"
#include "NSApplication.h"

namespace {

struct Host {
  std::istringstream input;
  std::ostringstream output;
  std::shared_ptr<FlutterConsole> console;

  Host() {
    prepareInProcessHostEnvironment();
    console = std::make_shared<FlutterConsole>(input, output);
    FlutterInterfaceLayer::setCurrent(console);
    if (!NSApplicationLaunch()) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Host* host = new Host();
  std::string_view line(reinterpret_cast<const char*>(data), size);
  if (line.find('\n') != std::string_view::npos) return 0;
  auto lines = host->console->handleLine(line);
  if (lines.empty()) std::abort();
  return 0;
}

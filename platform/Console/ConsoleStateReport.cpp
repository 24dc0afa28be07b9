/*
 * Builds the {"system": "state"} report as ordered JSON. It walks the application's window list
 * once and describes each window by its dynamic class name, title, frame, visibility and key
 * status. It then adds the activation count, the icon description and the engine's plug-in keys.
 * Frame and size numbers pass through numberOrInteger so that whole values print without a
 * fraction.
 */
#include "ConsoleStateReport.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "FlutterEngine.h"
#include "NSApplication.h"
#include "NSImage.h"
#include "NSWindow.h"

namespace {

ConsoleJSON numberOrInteger(double number) {
  if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15) {
    return static_cast<std::int64_t>(number);
  }
  return number;
}

std::string className(const NSWindow& window) {
  const char* mangled = typeid(window).name();
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence the free below; when it fails (status
  // not 0) the mangled name is reported instead.
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
  std::free(demangled);
  return name;
}

}  // namespace

ConsoleJSON consoleStateReport(const NSApplication& application, const FlutterEngine* engine) {
  ConsoleJSON windows = ConsoleJSON::array();
  for (const auto& window : application.windows()) {
    CGRect frame = window->frame();
    windows.push_back({{"class", className(*window)},
                       {"title", window->title()},
                       {"frame",
                        {numberOrInteger(frame.origin.x), numberOrInteger(frame.origin.y),
                         numberOrInteger(frame.size.width), numberOrInteger(frame.size.height)}},
                       {"visible", window->isVisible()},
                       {"key", window->isKeyWindow()}});
  }
  // Stays null when the application has no icon image.
  ConsoleJSON icon = nullptr;
  if (auto image = application.applicationIconImage()) {
    icon = {{"source", image->sourcePath()},
            {"width", numberOrInteger(image->size().width)},
            {"height", numberOrInteger(image->size().height)}};
  }
  ConsoleJSON plugins = ConsoleJSON::array();
  if (engine != nullptr) {
    for (const auto& key : engine->registeredPluginKeys()) plugins.push_back(key);
  }
  return {{"windows", std::move(windows)},
          {"activations", application.activationCount()},
          {"icon", std::move(icon)},
          {"plugins", std::move(plugins)}};
}

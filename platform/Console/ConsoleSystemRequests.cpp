/*
 * Dispatches {"system": FORM} requests by comparing FORM against each known form in turn. Each
 * branch first rejects unexpected keys with requireOnlyKeys and only then reads its fields, so an
 * unknown key is reported before a bad value. Window places are zero-based indexes into the
 * application's current window list, and windowAt resolves them afresh on every request.
 */
#include "ConsoleSystemRequests.h"

#include "ConsoleRequest.h"
#include "ConsoleStateReport.h"
#include "NSApplication.h"
#include "NSWindow.h"

namespace {

std::shared_ptr<NSWindow> windowAt(const ConsoleJSON& request, const char* key) {
  auto windows = NSApplication::sharedApplication()->windows();
  std::int64_t place = requireInteger(request, key);
  // Example: with three windows, places 0 to 2 are accepted, while -1 or 3 throw BadRequest.
  if (place < 0 || place >= static_cast<std::int64_t>(windows.size())) {
    throw BadRequest{"no window at place " + std::to_string(place)};
  }
  return windows[static_cast<std::size_t>(place)];
}

NSWindowOrderingMode orderingMode(const std::string& mode) {
  if (mode == "above") return NSWindowAbove;
  if (mode == "below") return NSWindowBelow;
  if (mode == "out") return NSWindowOut;
  throw BadRequest{"\"mode\" must be \"above\", \"below\" or \"out\""};
}

}  // namespace

ConsoleJSON answerSystemRequest(const ConsoleJSON& request, const FlutterEngine* engine) {
  const std::string& form = requireText(request, "system");
  auto application = NSApplication::sharedApplication();
  auto delegate = application->delegate();
  // A default-constructed delegate stands in when the application has none, so the reopen,
  // lastWindowClosed and secureRestorableState forms still get an answer.
  NSApplicationDelegate fallback;
  NSApplicationDelegate& answering = delegate ? *delegate : fallback;

  if (form == "terminate") {
    requireOnlyKeys(request, {"system"});
    static const char* const kReplies[] = {"cancel", "now", "later"};
    // The value terminate returns is used as an index: 0 answers "cancel", 1 "now" and 2 "later".
    return ConsoleJSON{{"result", kReplies[application->terminate(nullptr)]}};
  }
  if (form == "reopen") {
    requireOnlyKeys(request, {"system", "hasVisibleWindows"});
    auto flag = request.find("hasVisibleWindows");
    if (flag == request.end() || !flag->is_boolean()) {
      throw BadRequest{"\"hasVisibleWindows\" must be a boolean"};
    }
    return ConsoleJSON{
        {"result", answering.applicationShouldHandleReopen(*application, flag->get<bool>())}};
  }
  if (form == "lastWindowClosed") {
    requireOnlyKeys(request, {"system"});
    return ConsoleJSON{
        {"result", answering.applicationShouldTerminateAfterLastWindowClosed(*application)}};
  }
  if (form == "secureRestorableState") {
    requireOnlyKeys(request, {"system"});
    return ConsoleJSON{
        {"result", answering.applicationSupportsSecureRestorableState(*application)}};
  }
  if (form == "order") {
    requireOnlyKeys(request, {"system", "window", "mode", "relativeTo"});
    auto window = windowAt(request, "window");
    NSWindowOrderingMode ordering = orderingMode(requireText(request, "mode"));
    NSInteger relativeTo = 0;
    // An absent or null relativeTo orders relative to window number 0; otherwise the place is
    // checked like "window" and that window's number is passed.
    if (auto found = request.find("relativeTo"); found != request.end() && !found->is_null()) {
      relativeTo = windowAt(request, "relativeTo")->windowNumber();
    }
    window->orderWindow(ordering, relativeTo);
    return ConsoleJSON{{"result", nullptr}};
  }
  if (form == "close") {
    requireOnlyKeys(request, {"system", "window"});
    windowAt(request, "window")->close();
    return ConsoleJSON{{"result", nullptr}};
  }
  if (form == "state") {
    requireOnlyKeys(request, {"system"});
    return ConsoleJSON{{"result", consoleStateReport(*application, engine)}};
  }
  // Reached for any text under "system" that matched none of the forms above.
  throw BadRequest{"unknown system request \"" + form + "\""};
}

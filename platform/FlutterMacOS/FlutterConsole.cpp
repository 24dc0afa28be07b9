/*
 * Runs a line-based JSON console against the most recently started engine. handleNextEvent reads
 * one input line, and handleLine parses it as a single JSON object. handleRequest then dispatches
 * on its "system", "message" or "method" key, and the answer is written as one JSON line that
 * echoes any "id". Messages arriving through receiveMessage are queued as event lines and written
 * ahead of the next response. Malformed requests are thrown as BadRequest and reported as
 * BAD_REQUEST errors.
 */
#include "FlutterConsole.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <set>
#include <typeinfo>

#include "FlutterCodecs.h"
#include "FlutterEngine.h"
#include "NSImage.h"
#include "NSWindow.h"

namespace {

// A request that is none of the console's forms; answered as BAD_REQUEST.
struct BadRequest {
  std::string message;
};

ConsoleJSON badRequest(const std::string& message) {
  return ConsoleJSON{{"error", {{"code", "BAD_REQUEST"}, {"message", message}}}};
}

std::string dumpLine(const ConsoleJSON& json) {
  // Indentation -1 gives compact output on one line, and invalid UTF-8 is replaced instead of
  // throwing.
  return json.dump(-1, ' ', false, ConsoleJSON::error_handler_t::replace);
}

// The set is taken by value so "id" can be added on each call; any key outside the set, including
// keys that would have been ignored, refuses the request.
void requireOnlyKeys(const ConsoleJSON& request, std::set<std::string> allowed) {
  allowed.insert("id");
  for (const auto& [key, value] : request.items()) {
    if (allowed.count(key) == 0) throw BadRequest{"unexpected key \"" + key + "\""};
  }
}

const std::string& requireText(const ConsoleJSON& request, const char* key) {
  auto found = request.find(key);
  if (found == request.end() || !found->is_string()) {
    throw BadRequest{std::string("\"") + key + "\" must be text"};
  }
  // The reference points into `request` and is valid only while that JSON lives.
  return found->get_ref<const std::string&>();
}

std::int64_t requireInteger(const ConsoleJSON& request, const char* key) {
  auto found = request.find(key);
  if (found == request.end() || !found->is_number_integer()) {
    throw BadRequest{std::string("\"") + key + "\" must be an integer"};
  }
  return found->get<std::int64_t>();
}

// Whole numbers below 1e15 in magnitude become JSON integers, so 640.0 gives 640, while 0.5, NaN
// and infinity stay doubles.
ConsoleJSON numberOrInteger(double number) {
  if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15) {
    return static_cast<std::int64_t>(number);
  }
  return number;
}

std::string className(const NSWindow& window) {
  // The mangled type name is demangled where possible; on failure the mangled form is kept, and
  // the demangler's buffer is freed either way.
  const char* mangled = typeid(window).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
  std::free(demangled);
  return name;
}

ConsoleJSON replyJSON(const std::vector<std::uint8_t>& reply) {
  // An empty reply is reported as notImplemented instead of being decoded as an envelope.
  if (reply.empty()) return ConsoleJSON{{"notImplemented", true}};
  auto envelope = FlutterStandardMethodCodec::decodeEnvelope(reply);
  if (!envelope) {
    return ConsoleJSON{{"error", {{"code", "BAD_REPLY"}, {"message", envelope.error}}}};
  }
  // A success envelope becomes "result"; an error envelope becomes "error" with its code, its
  // message (null when absent) and its details.
  if (const auto* value = std::get_if<Value>(&*envelope.value)) {
    return ConsoleJSON{{"result", consoleJSONFromValue(*value)}};
  }
  const auto& error = std::get<FlutterError>(*envelope.value);
  ConsoleJSON message = error.message() ? ConsoleJSON(*error.message()) : ConsoleJSON(nullptr);
  return ConsoleJSON{{"error",
                      {{"code", error.code()},
                       {"message", std::move(message)},
                       {"details", consoleJSONFromValue(error.details())}}}};
}

std::shared_ptr<NSWindow> windowAt(const ConsoleJSON& request, const char* key) {
  auto windows = NSApplication::sharedApplication()->windows();
  std::int64_t place = requireInteger(request, key);
  // The place is an index into the application's window list; for example, place 2 is refused when
  // there are two windows.
  if (place < 0 || place >= static_cast<std::int64_t>(windows.size())) {
    throw BadRequest{"no window at place " + std::to_string(place)};
  }
  return windows[static_cast<std::size_t>(place)];
}

}  // namespace

FlutterConsole::FlutterConsole(std::istream& input, std::ostream& output)
    : input_(input), output_(output) {}

void FlutterConsole::engineDidStart(const std::shared_ptr<FlutterEngine>& engine) {
  // Engines are kept in start order, and engine() addresses only the last one.
  engines_.push_back(engine);
  engine->binaryMessenger()->connectInterfaceLayer(shared_from_this());
}

std::shared_ptr<FlutterEngine> FlutterConsole::engine() const {
  return engines_.empty() ? nullptr : engines_.back();
}

void FlutterConsole::receiveMessage(const std::string& channel,
                                    const std::vector<std::uint8_t>& message) {
  ConsoleJSON event{{"channel", channel}};
  // Bytes that decode as a method call are shown by method and arguments; any other bytes are
  // shown as hex.
  auto call = FlutterStandardMethodCodec::decodeMethodCall(message);
  if (call) {
    event["method"] = call.value->method();
    event["arguments"] = consoleJSONFromValue(call.value->arguments());
  } else {
    event["message"] = hexFromBytes(message);
  }
  // Events are queued instead of written, so they come out in order ahead of the response to the
  // current request.
  pendingEvents_.push_back(dumpLine(ConsoleJSON{{"event", std::move(event)}}));
}

std::vector<std::string> FlutterConsole::handleLine(std::string_view line) {
  ConsoleJSON response;
  // Parsing with exceptions turned off yields a discarded value on a syntax error instead of
  // throwing.
  ConsoleJSON request = ConsoleJSON::parse(line.begin(), line.end(), nullptr, false);
  if (request.is_discarded() || !request.is_object()) {
    response = badRequest("a request is one JSON object on one line");
  } else {
    try {
      response = handleRequest(request);
    } catch (const BadRequest& bad) {
      response = badRequest(bad.message);
    } catch (const std::exception& failure) {
      response = badRequest(failure.what());
    }
    // The id is echoed as given, whatever its JSON type; an unparsable line gets no id.
    if (auto id = request.find("id"); id != request.end()) response["id"] = *id;
  }
  // Clearing after the move leaves the queue empty in a known state for the next request.
  std::vector<std::string> lines = std::move(pendingEvents_);
  pendingEvents_.clear();
  lines.push_back(dumpLine(response));
  return lines;
}

bool FlutterConsole::handleNextEvent() {
  std::string line;
  bool tooLong = false;
  bool sawAnything = false;
  // Reads one character at a time up to a newline or end of input; characters past
  // kMaximumLineLength are consumed but dropped, so the next line starts fresh.
  for (int c = input_.get(); c != std::char_traits<char>::eof(); c = input_.get()) {
    sawAnything = true;
    if (c == '\n') break;
    if (line.size() < kMaximumLineLength) {
      line.push_back(static_cast<char>(c));
    } else {
      tooLong = true;
    }
  }
  // Returns false only at end of input with nothing read; a last line without a newline is still
  // handled.
  if (!sawAnything) return false;
  // Drops the carriage return of a CRLF line ending.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::vector<std::string> lines;
  if (tooLong) {
    // An overlong line is refused without being parsed, so it gets no id, and queued events wait
    // for the next handled line.
    lines.push_back(dumpLine(badRequest("a request line is at most 1 MiB")));
  } else {
    lines = handleLine(line);
  }
  for (const auto& out : lines) output_ << out << '\n';
  output_.flush();
  return true;
}

ConsoleJSON FlutterConsole::handleRequest(const ConsoleJSON& request) {
  // The checks run in a fixed order: a request with both "message" and "method" goes to
  // handleRawMessage, which then refuses "method" as an unexpected key.
  if (request.contains("system")) return handleSystem(request);
  if (request.contains("message")) return handleRawMessage(request);
  if (request.contains("method")) return handleCall(request);
  throw BadRequest{"expected \"system\", or \"channel\" with \"method\" or \"message\""};
}

ConsoleJSON FlutterConsole::handleCall(const ConsoleJSON& request) {
  requireOnlyKeys(request, {"channel", "method", "arguments"});
  const std::string& channel = requireText(request, "channel");
  const std::string& method = requireText(request, "method");
  Value arguments;
  // "arguments" is optional; when it is absent the call carries a null Value.
  if (auto found = request.find("arguments"); found != request.end()) {
    auto converted = valueFromConsoleJSON(*found);
    if (!converted) throw BadRequest{"\"arguments\" cannot be a channel value"};
    arguments = std::move(*converted);
  }
  auto current = engine();
  if (!current) throw BadRequest{"no engine is running"};
  auto message =
      FlutterStandardMethodCodec::encodeMethodCall(FlutterMethodCall(method, std::move(arguments)));
  // The messenger returns the reply bytes directly, and replyJSON turns them into result, error or
  // notImplemented.
  return replyJSON(current->binaryMessenger()->deliverFromInterfaceLayer(channel, message));
}

ConsoleJSON FlutterConsole::handleRawMessage(const ConsoleJSON& request) {
  requireOnlyKeys(request, {"channel", "message"});
  const std::string& channel = requireText(request, "channel");
  auto bytes = bytesFromHex(requireText(request, "message"));
  if (!bytes) throw BadRequest{"\"message\" must be hexadecimal bytes"};
  auto current = engine();
  if (!current) throw BadRequest{"no engine is running"};
  // The raw reply is returned as hex without being decoded, even when it is empty.
  return ConsoleJSON{{"reply", hexFromBytes(current->binaryMessenger()->deliverFromInterfaceLayer(
                                   channel, *bytes))}};
}

ConsoleJSON FlutterConsole::handleSystem(const ConsoleJSON& request) {
  const std::string& form = requireText(request, "system");
  auto application = NSApplication::sharedApplication();
  auto delegate = application->delegate();
  NSApplicationDelegate fallback;
  // Without an application delegate, a default delegate gives its default answers, so these
  // questions are still answered.
  NSApplicationDelegate& answering = delegate ? *delegate : fallback;

  if (form == "terminate") {
    requireOnlyKeys(request, {"system"});
    static const char* const kReplies[] = {"cancel", "now", "later"};
    // The value that terminate returns indexes kReplies.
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
    const std::string& mode = requireText(request, "mode");
    NSWindowOrderingMode ordering;
    if (mode == "above") {
      ordering = NSWindowAbove;
    } else if (mode == "below") {
      ordering = NSWindowBelow;
    } else if (mode == "out") {
      ordering = NSWindowOut;
    } else {
      throw BadRequest{"\"mode\" must be \"above\", \"below\" or \"out\""};
    }
    NSInteger relativeTo = 0;
    // An absent or null "relativeTo" orders relative to window number 0; otherwise the number of
    // the window at that place is used.
    if (auto found = request.find("relativeTo"); found != request.end() && !found->is_null()) {
      relativeTo = windowAt(request, "relativeTo")->windowNumber();
    }
    window->orderWindow(ordering, relativeTo);
    return ConsoleJSON{{"result", nullptr}};
  }
  if (form == "close") {
    requireOnlyKeys(request, {"system", "window"});
    auto window = windowAt(request, "window");
    window->close();
    return ConsoleJSON{{"result", nullptr}};
  }
  if (form == "state") {
    requireOnlyKeys(request, {"system"});
    return ConsoleJSON{{"result", systemState()}};
  }
  throw BadRequest{"unknown system request \"" + form + "\""};
}

// Builds a snapshot: each window's class, title, frame, visibility and key status; the activation
// count; the icon or null; and the current engine's plug-in keys.
ConsoleJSON FlutterConsole::systemState() const {
  auto application = NSApplication::sharedApplication();
  ConsoleJSON windows = ConsoleJSON::array();
  for (const auto& window : application->windows()) {
    CGRect frame = window->frame();
    // The frame is written as [x, y, width, height].
    windows.push_back({{"class", className(*window)},
                       {"title", window->title()},
                       {"frame",
                        {numberOrInteger(frame.origin.x), numberOrInteger(frame.origin.y),
                         numberOrInteger(frame.size.width), numberOrInteger(frame.size.height)}},
                       {"visible", window->isVisible()},
                       {"key", window->isKeyWindow()}});
  }
  ConsoleJSON icon = nullptr;
  if (auto image = application->applicationIconImage()) {
    icon = {{"source", image->sourcePath()},
            {"width", numberOrInteger(image->size().width)},
            {"height", numberOrInteger(image->size().height)}};
  }
  ConsoleJSON plugins = ConsoleJSON::array();
  if (auto current = engine()) {
    for (const auto& key : current->registeredPluginKeys()) plugins.push_back(key);
  }
  return {{"windows", std::move(windows)},
          {"activations", application->activationCount()},
          {"icon", std::move(icon)},
          {"plugins", std::move(plugins)}};
}

/*
 * Drives the request loop. handleNextEvent reads a line through reader_, and handleLine parses it
 * and routes it by its leading key to the system, raw message or channel handlers. Any error
 * thrown along the way becomes a BAD_REQUEST response. Messages the engine sends back in the
 * meantime arrive through receiveMessage and are queued in pendingEvents_, so they are written
 * before the response of the request that caused them.
 */
#include "FlutterConsole.h"

#include "ConsoleChannelRequests.h"
#include "ConsoleRequest.h"
#include "ConsoleSystemRequests.h"
#include "FlutterCodecs.h"
#include "FlutterEngine.h"

namespace {

std::string dumpLine(const ConsoleJSON& json) {
  // Produces compact one-line output without escaping non-ASCII; invalid UTF-8 is replaced rather
  // than throwing, so writing a response cannot fail on bad text.
  return json.dump(-1, ' ', false, ConsoleJSON::error_handler_t::replace);
}

}  // namespace

FlutterConsole::FlutterConsole(std::unique_ptr<ConsoleInput> input,
                               std::unique_ptr<ConsoleOutput> output)
    : reader_(std::move(input), kMaximumLineLength), writer_(std::move(output)) {}

FlutterConsole::FlutterConsole(std::istream& input, std::ostream& output)
    : FlutterConsole(ConsoleInput::onStream(input), ConsoleOutput::onStream(output)) {}

FlutterConsole::FlutterConsole(int inputDescriptor, int outputDescriptor)
    : FlutterConsole(ConsoleInput::onFileDescriptor(inputDescriptor),
                     ConsoleOutput::onFileDescriptor(outputDescriptor)) {}

void FlutterConsole::engineDidStart(const std::shared_ptr<FlutterEngine>& engine) {
  engines_.push_back(engine);
  // shared_from_this requires the console to be owned by a shared_ptr already; the messenger holds
  // it only weakly, while engines_ keeps the engine alive.
  engine->binaryMessenger()->connectInterfaceLayer(shared_from_this());
}

FlutterEngine* FlutterConsole::engine() const {
  return engines_.empty() ? nullptr : engines_.back().get();
}

void FlutterConsole::receiveMessage(const std::string& channel,
                                    const std::vector<std::uint8_t>& message) {
  ConsoleJSON event{{"channel", channel}};
  // Bytes that do not decode as a standard method call are reported as hexadecimal under
  // "message".
  auto call = FlutterStandardMethodCodec::decodeMethodCall(message);
  if (call) {
    event["method"] = call.value->method();
    event["arguments"] = consoleJSONFromValue(call.value->arguments());
  } else {
    event["message"] = hexFromBytes(message);
  }
  pendingEvents_.push_back(dumpLine(ConsoleJSON{{"event", std::move(event)}}));
}

std::vector<std::string> FlutterConsole::handleLine(std::string_view line) {
  ConsoleJSON response;
  ConsoleRequestLine parsed = parseConsoleRequestLine(line);
  const ConsoleJSON& request = parsed.json;
  if (!request.is_object()) {
    response = badRequestResponse("a request is one JSON object on one line");
  } else if (!parsed.idRefusal.empty()) {
    // The id cannot be echoed as it was sent, so the request is refused without one.
    response = badRequestResponse(parsed.idRefusal);
  } else {
    try {
      response = handleRequest(request);
    } catch (const BadRequest& bad) {
      response = badRequestResponse(bad.message);
    } catch (const std::exception& failure) {
      response = badRequestResponse(failure.what());
    }
    // The id is echoed on success and on error alike, once the request is known to be an object
    // whose id can be echoed.
    if (auto id = request.find("id"); id != request.end()) response["id"] = *id;
  }
  std::vector<std::string> lines = std::move(pendingEvents_);
  // clear puts the moved-from vector into a known empty state for the next request.
  pendingEvents_.clear();
  lines.push_back(dumpLine(response));
  return lines;
}

bool FlutterConsole::handleNextEvent() {
  auto line = reader_.nextLine([this] { writer_.flush(); });
  if (!line) {
    writer_.flush();
    return false;
  }
  if (line->tooLong) {
    // An overlong line is never parsed, so its response carries no id.
    writer_.writeLine(dumpLine(badRequestResponse("a request line is at most 1 MiB")));
  } else {
    for (const auto& out : handleLine(line->text)) writer_.writeLine(out);
  }
  return true;
}

void FlutterConsole::eventLoopDidEnd() {
  writer_.flush();
}

ConsoleJSON FlutterConsole::handleRequest(const ConsoleJSON& request) {
  // The keys are checked in this order, so a request holding both "message" and "method" is
  // treated as a raw message.
  if (request.contains("system")) return answerSystemRequest(request, engine());
  if (request.contains("message")) return answerRawMessage(request, engine());
  if (request.contains("method")) return answerChannelCall(request, engine());
  throw BadRequest{"expected \"system\", or \"channel\" with \"method\" or \"message\""};
}

/*
 * Turns console requests into messages on the engine's binary messenger and the replies back into
 * console JSON. A channel call is encoded with the standard method codec, and its reply is decoded
 * as an envelope holding a result or an error. A raw message travels as hexadecimal both ways.
 * Malformed requests and a missing engine throw BadRequest.
 */
#include "ConsoleChannelRequests.h"

#include "ConsoleRequest.h"
#include "FlutterCodecs.h"
#include "FlutterEngine.h"

namespace {

ConsoleJSON replyJSON(const std::vector<std::uint8_t>& reply) {
  // An empty reply is answered as notImplemented before any decoding is tried.
  if (reply.empty()) return ConsoleJSON{{"notImplemented", true}};
  auto envelope = FlutterStandardMethodCodec::decodeEnvelope(reply);
  if (!envelope) {
    // A reply that does not decode becomes a BAD_REPLY error with the decoder's message, not a
    // BadRequest, because the request itself was well formed.
    return ConsoleJSON{{"error", {{"code", "BAD_REPLY"}, {"message", envelope.error}}}};
  }
  if (const auto* value = std::get_if<Value>(&*envelope.value)) {
    return ConsoleJSON{{"result", consoleJSONFromValue(*value)}};
  }
  const auto& error = std::get<FlutterError>(*envelope.value);
  // A missing message becomes JSON null, so the error object always carries code, message and
  // details.
  ConsoleJSON message = error.message() ? ConsoleJSON(*error.message()) : ConsoleJSON(nullptr);
  return ConsoleJSON{{"error",
                      {{"code", error.code()},
                       {"message", std::move(message)},
                       {"details", consoleJSONFromValue(error.details())}}}};
}

FlutterEngine& runningEngine(FlutterEngine* engine) {
  if (engine == nullptr) throw BadRequest{"no engine is running"};
  return *engine;
}

}  // namespace

ConsoleJSON answerChannelCall(const ConsoleJSON& request, FlutterEngine* engine) {
  requireOnlyKeys(request, {"channel", "method", "arguments"});
  const std::string& channel = requireText(request, "channel");
  const std::string& method = requireText(request, "method");
  Value arguments;
  // Without "arguments" the call carries a default-constructed Value.
  if (auto found = request.find("arguments"); found != request.end()) {
    auto converted = valueFromConsoleJSON(*found);
    if (!converted) throw BadRequest{"\"arguments\" cannot be a channel value"};
    arguments = std::move(*converted);
  }
  // The engine is checked only after the request has passed its checks, so a malformed request is
  // refused for its own fault even when no engine runs.
  auto& messenger = *runningEngine(engine).binaryMessenger();
  auto message =
      FlutterStandardMethodCodec::encodeMethodCall(FlutterMethodCall(method, std::move(arguments)));
  return replyJSON(messenger.deliverFromInterfaceLayer(channel, message));
}

ConsoleJSON answerRawMessage(const ConsoleJSON& request, FlutterEngine* engine) {
  requireOnlyKeys(request, {"channel", "message"});
  const std::string& channel = requireText(request, "channel");
  auto bytes = bytesFromHex(requireText(request, "message"));
  // The hex text is converted before the engine is checked, for the same reason.
  if (!bytes) throw BadRequest{"\"message\" must be hexadecimal bytes"};
  auto& messenger = *runningEngine(engine).binaryMessenger();
  return ConsoleJSON{{"reply", hexFromBytes(messenger.deliverFromInterfaceLayer(channel, *bytes))}};
}

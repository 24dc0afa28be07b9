/*
 * Encodes a handler's answer with the standard method codec and passes it to the binary reply
 * once. A FlutterReply variant is unpacked into its value, error or not-implemented overload.
 */
#include "FlutterResult.h"

#include "FlutterCodecs.h"

bool FlutterResult::firstAnswer() {
  if (!reply_.answered()) return true;
  // A repeat answer still reaches the binary reply, with empty bytes, so that the reply can record
  // the fault.
  reply_({});
  return false;
}

void FlutterResult::operator()(FlutterReply reply) {
  if (const auto* value = std::get_if<Value>(&reply)) {
    (*this)(*value);
  } else if (const auto* error = std::get_if<FlutterError>(&reply)) {
    (*this)(*error);
  } else {
    (*this)(FlutterMethodNotImplemented);
  }
}

void FlutterResult::operator()(const Value& value) {
  if (firstAnswer()) reply_(FlutterStandardMethodCodec::encodeSuccessEnvelope(value));
}

void FlutterResult::operator()(const FlutterError& error) {
  if (firstAnswer()) reply_(FlutterStandardMethodCodec::encodeErrorEnvelope(error));
}

void FlutterResult::operator()(FlutterMethodNotImplementedMarker) {
  if (firstAnswer()) reply_({});
}

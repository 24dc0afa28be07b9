#pragma once

#include "ConsoleValues.h"

class FlutterEngine;

// The channel requests, sent through `engine`'s messenger as the interface layer sends them
// (`engine` is null when no engine is running). Each answers the response object of its request
// or throws BadRequest.
//
// {"channel": C, "method": M, "arguments": A}: the call encoded with the standard method codec;
// answers {"result": V}, {"error": {...}} or {"notImplemented": true}.
ConsoleJSON answerChannelCall(const ConsoleJSON& request, FlutterEngine* engine);
// {"channel": C, "message": HEX}: the bytes as they stand; answers {"reply": HEX}.
ConsoleJSON answerRawMessage(const ConsoleJSON& request, FlutterEngine* engine);

#pragma once

#include "ConsoleValues.h"

class FlutterEngine;

// The requests of the operating system, {"system": FORM, ...}, sent to the shared application
// and its delegate as the operating system sends them: terminate, reopen, lastWindowClosed,
// secureRestorableState, order, close, and state (the report of ConsoleStateReport.h, for which
// `engine` names the plug-in keys; it may be null). Answers the response object or throws
// BadRequest. Without a delegate the platform's default answers are given.
ConsoleJSON answerSystemRequest(const ConsoleJSON& request, const FlutterEngine* engine);

#pragma once

// The engine embedding, in one include.
#include "FlutterAppDelegate.h"
#include "FlutterBinaryMessenger.h"
#include "FlutterCodecs.h"
#include "FlutterEngine.h"
#include "FlutterError.h"
#include "FlutterMethodCall.h"
#include "FlutterMethodChannel.h"
#include "FlutterPlugin.h"
#include "FlutterResult.h"
#include "FlutterViewController.h"

#pragma once

#include <cstdint>

// The type byte that starts every value of the standard message codec.
enum FlutterStandardTypeByte : std::uint8_t {
  kFlutterStandardNull = 0,
  kFlutterStandardTrue = 1,
  kFlutterStandardFalse = 2,
  kFlutterStandardInt32 = 3,
  kFlutterStandardInt64 = 4,
  kFlutterStandardLargeInt = 5,  // decimal digits as text; read as text
  kFlutterStandardFloat64 = 6,
  kFlutterStandardString = 7,
  kFlutterStandardUint8List = 8,
  kFlutterStandardInt32List = 9,
  kFlutterStandardInt64List = 10,
  kFlutterStandardFloat64List = 11,
  kFlutterStandardList = 12,
  kFlutterStandardMap = 13,
  kFlutterStandardFloat32List = 14,
};

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Value.h"

// The text forms of property-list leaves, shared by the reader and the writer. Each reading
// function takes the whole text of one element, answers nothing for text that is not of its
// kind, and never throws; numbers and dates may have XML white space around them.

// XML white space: space, tab, line feed, carriage return.
bool isXMLSpace(char c);

// A decimal integer with an optional sign (leading zeros are decimal too), or a hexadecimal one
// after `0x`; nothing outside -2^63 .. 2^63-1.
std::optional<std::int64_t> integerFromPropertyListText(std::string_view text);

// A decimal or scientific real with an optional sign, or `nan`, `inf`, `infinity` in any case
// and with either sign. Nothing for a finite number past the range of a double (rather than a
// silent infinity or zero).
std::optional<double> realFromPropertyListText(std::string_view text);
// The shortest text that reads back as exactly `number`; `nan`, `+infinity` or `-infinity` for
// the values that are not finite.
std::string propertyListTextFromReal(double number);

// `YYYY-MM-DDTHH:MM:SSZ` in UTC on the proleptic Gregorian calendar, years 0001 to 9999, every
// field in its range.
std::optional<Date> dateFromPropertyListText(std::string_view text);
// The same form for `date`, to the whole second below it (the form holds no fractions). Nothing
// for a date that is not finite or falls outside years 0001 to 9999.
std::optional<std::string> propertyListTextFromDate(Date date);

// Base64 (the standard alphabet), XML white space anywhere ignored, `=` padding optional but
// only at the end. Nothing for any other character or a last group of a single character.
std::optional<Value::Data> dataFromBase64(std::string_view text);
// `data` in base64 with `=` padding, on one line.
std::string base64FromData(const Value::Data& data);

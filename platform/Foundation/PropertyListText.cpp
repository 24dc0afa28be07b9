/*
 * Reads and writes the text inside property-list leaves: integers, reals, dates and base64 data.
 * Dates are seconds from 2001-01-01T00:00:00Z. They are converted through day counts from 1970
 * using 400-year Gregorian eras, with March-based years so leap days fall at a year's end.
 * Writable dates are limited to years 1 through 9999 so the year always fits four digits. Readers
 * trim XML space around the text; writers produce text the readers accept back.
 */
#include "PropertyListText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "NSString.h"

namespace {

std::string_view withoutXMLSpaceAround(std::string_view text) {
  while (!text.empty() && isXMLSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isXMLSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Lengths are compared first, so only texts of equal length reach `lowercaseString`.
bool equalsIgnoringCase(std::string_view text, std::string_view lowercase) {
  return text.size() == lowercase.size() && lowercaseString(text) == lowercase;
}

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar.
constexpr std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
  // January and February count as the previous year, so February 29 is the last day of a year.
  year -= month <= 2 ? 1 : 0;
  // Rounds the era down for negative years rather than toward zero.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // Worked case 1970-01-01: year 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080;
  // 584388 + 135080 - 719468 = 0.
  return era * 146097 + dayOfEra - 719468;
}

struct CivilDay {
  std::int64_t year;
  int month;
  int day;
};

constexpr CivilDay civilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  // Corrects for the leap days within the era, so each year of the era is found by dividing by
  // 365.
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  // Adds back the year taken from January and February.
  return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

constexpr std::int64_t kSecondsPerDay = 86400;
// 2001-01-01T00:00:00Z, the reference date, in seconds from 1970.
constexpr std::int64_t kReferenceDateFromUnixEpoch = daysFromCivil(2001, 1, 1) * kSecondsPerDay;
constexpr std::int64_t kEarliestWritableSecond =
    daysFromCivil(1, 1, 1) * kSecondsPerDay - kReferenceDateFromUnixEpoch;
constexpr std::int64_t kLatestWritableSecond =
    (daysFromCivil(9999, 12, 31) + 1) * kSecondsPerDay - 1 - kReferenceDateFromUnixEpoch;

bool isLeapYear(std::int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(std::int64_t year, int month) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // `month` must be 1 to 12. `dateFromPropertyListText` checks that range before calling here.
  return month == 2 && isLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// The number written with exactly `text.size()` decimal digits, or -1.
int digits(std::string_view text) {
  // Any non-digit gives -1 and empty text gives 0. Callers pass two or four characters, so the
  // number stays small.
  int number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

// Fills from the right, dropping higher digits; `width` must be at most 8. For example, 7 with
// width 2 gives "07".
void appendDigits(std::string& out, std::int64_t number, int width) {
  char buffer[8];
  for (int i = width - 1; i >= 0; --i) {
    buffer[i] = static_cast<char>('0' + number % 10);
    number /= 10;
  }
  out.append(buffer, static_cast<std::size_t>(width));
}

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

bool isXMLSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Accepts one sign and an optional `0x` prefix. `from_chars` on an unsigned type refuses a second
// sign. "-0x8000000000000000" gives magnitude 2^63, which equals the largest positive value plus
// one and so reads as the smallest `int64_t`.
std::optional<std::int64_t> integerFromPropertyListText(std::string_view text) {
  text = withoutXMLSpaceAround(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  // Requiring more than two characters leaves a bare "0x" to fail as decimal, since the `x` is not
  // consumed.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // The magnitude is read unsigned (which takes no sign of its own), so that -2^63 has room.
  std::uint64_t magnitude = 0;
  if (text.empty()) return std::nullopt;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  constexpr std::uint64_t kLargestPositive = std::numeric_limits<std::int64_t>::max();
  if (negative) {
    if (magnitude > kLargestPositive + 1) return std::nullopt;
    // The unsigned subtraction wraps: magnitude 5 gives 2^64-5, which converts to -5.
    return static_cast<std::int64_t>(0 - magnitude);
  }
  if (magnitude > kLargestPositive) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

std::optional<double> realFromPropertyListText(std::string_view text) {
  text = withoutXMLSpaceAround(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // NaN ignores any sign.
  if (equalsIgnoringCase(text, "nan")) return std::numeric_limits<double>::quiet_NaN();
  if (equalsIgnoringCase(text, "inf") || equalsIgnoringCase(text, "infinity")) {
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  }
  // Only digits, a point and an exponent remain: no second sign, no hexadecimal, no "nan(...)".
  if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.')) {
    return std::nullopt;
  }
  double number = 0;
  auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), number, std::chars_format::general);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // The sign is applied after parsing, so "-0" gives negative zero.
  return negative ? -number : number;
}

// `to_chars` writes the shortest text that reads back as the same double. The names written for
// NaN and infinities are ones `realFromPropertyListText` accepts.
std::string propertyListTextFromReal(double number) {
  if (std::isnan(number)) return "nan";
  if (std::isinf(number)) return number > 0 ? "+infinity" : "-infinity";
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
  return error == std::errc() ? std::string(buffer, end) : std::string("nan");
}

// Only whole seconds in UTC with a trailing `Z` are read.
std::optional<Date> dateFromPropertyListText(std::string_view text) {
  text = withoutXMLSpaceAround(text);
  // YYYY-MM-DDTHH:MM:SSZ
  if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != 'Z') {
    return std::nullopt;
  }
  // A non-digit field becomes -1 and fails the range check below, and year 0 is refused.
  const int year = digits(text.substr(0, 4));
  const int month = digits(text.substr(5, 2));
  const int day = digits(text.substr(8, 2));
  const int hour = digits(text.substr(11, 2));
  const int minute = digits(text.substr(14, 2));
  const int second = digits(text.substr(17, 2));
  // The month range is tested before `daysInMonth`, which indexes its table by month.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  // For example, 2001-01-01T00:00:01Z gives 1.
  const std::int64_t seconds = daysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 +
                               minute * 60 + second - kReferenceDateFromUnixEpoch;
  return Date{static_cast<double>(seconds)};
}

std::optional<std::string> propertyListTextFromDate(Date date) {
  // The fraction is dropped. The negated comparison also refuses NaN, for which both comparisons
  // are false.
  const double whole = std::floor(date.timeIntervalSinceReferenceDate);
  if (!(whole >= static_cast<double>(kEarliestWritableSecond) &&
        whole <= static_cast<double>(kLatestWritableSecond))) {
    return std::nullopt;
  }
  const std::int64_t fromUnixEpoch = static_cast<std::int64_t>(whole) + kReferenceDateFromUnixEpoch;
  std::int64_t days = fromUnixEpoch / kSecondsPerDay;
  std::int64_t secondOfDay = fromUnixEpoch % kSecondsPerDay;
  // Division truncates toward zero, so negative times are moved to the previous day. A whole value
  // of -978307201 gives -1 from 1970, so day -1 at second 86399, written 1969-12-31T23:59:59Z.
  if (secondOfDay < 0) {
    secondOfDay += kSecondsPerDay;
    days -= 1;
  }
  const CivilDay civil = civilFromDays(days);
  std::string text;
  text.reserve(20);
  appendDigits(text, civil.year, 4);
  text += '-';
  appendDigits(text, civil.month, 2);
  text += '-';
  appendDigits(text, civil.day, 2);
  text += 'T';
  appendDigits(text, secondOfDay / 3600, 2);
  text += ':';
  appendDigits(text, secondOfDay / 60 % 60, 2);
  text += ':';
  appendDigits(text, secondOfDay % 60, 2);
  text += 'Z';
  return text;
}

// XML space anywhere is skipped. Each digit shifts six bits into `group`, and every four digits
// yield three bytes. A digit after any `=` is refused.
std::optional<Value::Data> dataFromBase64(std::string_view text) {
  Value::Data data;
  data.reserve(text.size() / 4 * 3);
  std::uint32_t group = 0;
  int inGroup = 0;
  int padding = 0;
  for (char c : text) {
    if (isXMLSpace(c)) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    int digit = base64Digit(c);
    if (digit < 0 || padding > 0) return std::nullopt;
    group = (group << 6) | static_cast<std::uint32_t>(digit);
    if (++inGroup == 4) {
      data.push_back(static_cast<std::uint8_t>(group >> 16));
      data.push_back(static_cast<std::uint8_t>(group >> 8));
      data.push_back(static_cast<std::uint8_t>(group));
      group = 0;
      inGroup = 0;
    }
  }
  // A last group of two or three characters holds one or two bytes; padding, when there is any,
  // fills it to four exactly.
  if (inGroup == 1 || (padding > 0 && inGroup + padding != 4)) return std::nullopt;
  // Two digits hold 12 bits, whose top 8 are one byte: "QQ==" gives 16 and 16, a group of 1040,
  // and 1040 >> 4 = 65. Three digits hold 18 bits, giving two bytes.
  if (inGroup == 2) {
    data.push_back(static_cast<std::uint8_t>(group >> 4));
  } else if (inGroup == 3) {
    data.push_back(static_cast<std::uint8_t>(group >> 10));
    data.push_back(static_cast<std::uint8_t>(group >> 2));
  }
  return data;
}

// Each three bytes become four characters, and a final one or two bytes are padded with `=` to
// four. The single byte 65 gives "QQ==".
std::string base64FromData(const Value::Data& data) {
  std::string text;
  text.reserve((data.size() + 2) / 3 * 4);
  std::size_t at = 0;
  for (; at + 3 <= data.size(); at += 3) {
    const std::uint32_t group = (std::uint32_t{data[at]} << 16) |
                                (std::uint32_t{data[at + 1]} << 8) | std::uint32_t{data[at + 2]};
    text += kBase64Alphabet[(group >> 18) & 63];
    text += kBase64Alphabet[(group >> 12) & 63];
    text += kBase64Alphabet[(group >> 6) & 63];
    text += kBase64Alphabet[group & 63];
  }
  const std::size_t left = data.size() - at;
  if (left > 0) {
    std::uint32_t group = std::uint32_t{data[at]} << 16;
    if (left == 2) group |= std::uint32_t{data[at + 1]} << 8;
    text += kBase64Alphabet[(group >> 18) & 63];
    text += kBase64Alphabet[(group >> 12) & 63];
    text += left == 2 ? kBase64Alphabet[(group >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

// The number forms of every console line and report line. Pure functions:
// a value in, its text out, computed from the exact binary value.
#ifndef REPORT_NUMBER_FORMAT_H_
#define REPORT_NUMBER_FORMAT_H_

#include <cstdint>
#include <string>

/// The plain text of a single-precision number: a sign position ("-" or a
/// blank), then at most 7 significant digits, in fixed notation (".5",
/// "12.5", "1234567") or exponent notation ("1.234568E+07", "1E-08").
/// Rounding adds one unit to the 7th digit when the 8th is 5 or more.
std::string PlainText(float x);

/// The plain text of a 16-bit integer: a sign position and the digits.
std::string PlainText(std::int16_t n);

/// The six-character value format of a table cell (8 characters above 10^6).
std::string SixCharValue(float x);

/// The eight-character value format of a table cell (7 characters for 0).
std::string EightCharValue(float x);

/// Rounds |x| to the nearest whole number, a half going to the even one.
long RoundHalfEven(double x);

#endif  // REPORT_NUMBER_FORMAT_H_

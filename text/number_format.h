// The number forms of every console line and report line. Pure functions:
// a value in, its text out, computed from the exact binary value.
#ifndef TEXT_NUMBER_FORMAT_H_
#define TEXT_NUMBER_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <string>

/// The plain text of a single-precision number: a sign position ("-" or a
/// blank), then at most 7 significant digits, in fixed notation (".5",
/// "12.5", "1234567") or exponent notation ("1.234568E+07", "1E-08").
/// Rounding works on the exact value and adds one unit to the 7th digit when
/// the 8th is 5 or more (1234568.5 gives " 1234569"). Minus zero is " 0".
/// Not-finite values give " NAN", " INF" or "-INF".
std::string PlainText(float x);

/// Room enough for any PlainText of a float.
inline constexpr std::size_t kPlainTextLongest = 16;

/// Writes PlainText(x) at |out|, which has room for kPlainTextLongest
/// characters, and returns the end of the text.
char* WritePlainText(float x, char* out);

/// The plain text of a 16-bit integer: a sign position and the digits.
std::string PlainText(std::int16_t n);

/// Writes PlainText(n) at |out|, which has room for 6 characters, and
/// returns the end.
char* WritePlainText(std::int16_t n, char* out);

/// The six-character value format of a table cell: above 10^6 the first 4
/// characters of PlainText(x / 10^6) and "E+06" (8 characters); otherwise
/// the nearest multiple of 10^-4 (above the float nearest to 0.1) or of
/// 10^-6, halves to even, in fixed notation cut or padded to 6 characters.
std::string SixCharValue(float x);

/// The eight-character value format of a table cell: "0" and six blanks for
/// zero; above 10^6 the text of SixCharValue; above 1 the nearest multiple
/// of 10^-4 (halves to even); above 10^-4 PlainText of x rounded down to a
/// multiple of 10^-6; above 10^-6 the first digits of x·10^8 and "E-8";
/// below that the first and last 4 characters of PlainText(x), or the whole
/// of it when it has at most 8. Every other text has 8 characters.
std::string EightCharValue(float x);

/// Room a caller gives the cell writers below: a cell has at most 8
/// characters, and the writers may use the bytes after it as scratch.
inline constexpr std::size_t kValueCellRoom = 32;

/// Writes SixCharValue(x) at |out|, which has room for kValueCellRoom
/// bytes, and returns the end of the text.
char* WriteSixCharValue(float x, char* out);

/// Writes EightCharValue(x) at |out|, which has room for kValueCellRoom
/// bytes, and returns the end of the text.
char* WriteEightCharValue(float x, char* out);

/// |n| % 100 in two digits, a leading zero below 10 (a date's or a time's
/// field).
std::string TwoDigits(int n);

/// |hour| and |minute| as HH:MM, each as TwoDigits writes it.
std::string HoursAndMinutes(int hour, int minute);

/// |x| rounded to the nearest whole number, a half going to the even one,
/// whatever the floating-point rounding mode: the one rounding to whole
/// numbers. Infinities and NaN stay as they are.
double NearestWhole(double x);

/// NearestWhole(|x|) as a whole number: NaN gives 0, a value beyond the
/// range of long long its nearest limit.
long long RoundHalfEven(double x);

#endif  // TEXT_NUMBER_FORMAT_H_

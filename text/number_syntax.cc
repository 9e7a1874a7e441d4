// The number syntax of answers and of number items in the input files.
#include "text/number_syntax.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "text/float_math.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool ParseNumber(std::string_view text, float* value) {
  // The common item first: a sign, digits and a point and nothing else.
  // Up to 19 digits the whole number is exact in 64 bits.
  {
    const char* c = text.data();
    const char* const end = c + text.size();
    const bool negative = c < end && *c == '-';
    if (c < end && (*c == '-' || *c == '+')) ++c;
    std::uint64_t whole = 0;
    int digits = 0;
    int fraction_digits = 0;
    for (; c < end && IsDigit(*c); ++c, ++digits)
      whole = whole * 10 + static_cast<unsigned>(*c - '0');
    if (c < end && *c == '.') {
      for (++c; c < end && IsDigit(*c); ++c, ++digits, ++fraction_digits) {
        whole = whole * 10 + static_cast<unsigned>(*c - '0');
      }
    }
    if (c == end && digits > 0 && digits <= 19 &&
        ExactDecimal(whole, static_cast<std::size_t>(fraction_digits), negative, value)) {
      return true;
    }
  }
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  const std::size_t mantissa = i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  // The digits as a whole number while it stays below 2^24, and how many of
  // them follow the point.
  std::uint32_t whole = 0;
  std::size_t fraction_digits = 0;
  const auto take = [&whole](char c) {
    if (whole < (1u << 24)) whole = whole * 10 + static_cast<std::uint32_t>(c - '0');
  };
  for (; i < n && IsDigit(text[i]); ++i, ++digits) take(text[i]);
  if (i < n && text[i] == '.') {
    for (++i; i < n && IsDigit(text[i]); ++i, ++digits, ++fraction_digits) take(text[i]);
  }
  if (digits == 0) return false;
  const std::size_t mantissa_end = i;
  std::size_t exponent = n;  // where the exponent's sign or digits start, if any
  if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    ++i;
    const std::size_t start = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponent_digits = i;
    while (i < n && IsDigit(text[i])) ++i;
    // "1E" has an exponent marker without digits: the exponent reads 0.
    if (i > exponent_digits) exponent = start;
  }
  const std::size_t number_end = exponent == n ? mantissa_end : i;
  while (i < n && IsBlank(text[i])) ++i;
  if (i != n) return false;
  // Digits that make a whole number below 2^24 with at most 10 of them
  // after the point, and no exponent (the common case, read in place): the
  // number and the power of ten are both exact floats, so their quotient in
  // float arithmetic is the nearest float to the number. Every other form
  // goes through strtof.
  if (exponent == n && ExactDecimal(whole, fraction_digits, text[mantissa] == '-', value)) {
    return true;
  }
  // The sign and the digits with their point stand together in |text|;
  // they are copied in one piece, so that a number of a hundred million
  // digits costs one copy rather than one append per digit.
  std::string normal(text.substr(mantissa, mantissa_end - mantissa));  // the form strtof reads
  if (exponent != n) {
    normal += 'e';
    normal.append(text.substr(exponent, number_end - exponent));
  }
  errno = 0;
  char* end = nullptr;
  const float parsed = std::strtof(normal.c_str(), &end);
  if (std::isinf(parsed)) return false;
  // strtof reports ERANGE for underflow too; a subnormal or zero result of
  // a tiny number is still the nearest single-precision value.
  *value = parsed;
  return true;
}

bool ToWholeNumber(float value, int* whole) {
  const double rounded = NearestWhole(static_cast<double>(value));  // ties to even
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) return false;
  *whole = static_cast<int>(rounded);
  return true;
}

int SaturatedInt(float whole) {
  constexpr double kLow = std::numeric_limits<int>::min();
  constexpr double kHigh = std::numeric_limits<int>::max();
  const double value = static_cast<double>(whole);
  if (!(value > kLow)) return std::numeric_limits<int>::min();
  if (value >= kHigh) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

// The number syntax of answers and of number items in the input files.
#include "text/number_syntax.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// The nearest float to a plain decimal: |whole| is its digits with the
/// point left out, |fraction_digits| of them after the point. Below 2^24
/// with at most 10 fraction digits the number and the power of ten are
/// exact floats, so their float quotient is the nearest float; otherwise
/// returns false.
bool ExactDecimal(std::uint32_t whole, std::size_t fraction_digits, bool negative, float* value) {
  static constexpr float kTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                   1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  if (whole >= (std::uint32_t{1} << 24) || fraction_digits > 10) return false;
  const float magnitude = static_cast<float>(whole) / kTen[fraction_digits];
  *value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

bool ParseNumber(std::string_view text, float* value) {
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
  // A plain decimal, the common item, without strtof and its copy.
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
  const double rounded = std::nearbyint(static_cast<double>(value));  // ties to even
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

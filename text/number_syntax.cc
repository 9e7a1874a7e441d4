// The number syntax of answers and of number items in the input files.
#include "text/number_syntax.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "text/number_format.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// The nearest float to a plain decimal: |whole| is its digits with the
/// point left out, |fraction_digits| of them after the point. Below 2^24
/// with at most 10 fraction digits the number and the power of ten are
/// exact floats, so their float quotient is the nearest float; otherwise
/// returns false.
bool FloatOfShortDecimal(std::uint64_t whole, std::size_t fraction_digits, bool negative,
                         float* value) {
  static constexpr float kTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                   1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  if (whole >= (std::uint64_t{1} << 24) || fraction_digits > 10) return false;
  const float magnitude = static_cast<float>(whole) / kTen[fraction_digits];
  *value = negative ? -magnitude : magnitude;
  return true;
}

/// The nearest float to |mantissa| with the exponent |exponent| (none when
/// empty), by strtof; false when it lies outside the float range.
bool ParseByStrtof(std::string_view mantissa, std::string_view exponent, float* value) {
  // The sign and the digits with their point stand together in the item;
  // they are copied in one piece, so that a number of a hundred million
  // digits costs one copy rather than one append per digit.
  std::string normal(mantissa);  // the form strtof reads
  if (!exponent.empty()) {
    normal += 'e';
    normal.append(exponent);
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

}  // namespace

bool ParseNumber(std::string_view text, float* value) {
  const char* c = text.data();
  const char* const end = c + text.size();
  while (c != end && IsBlank(*c)) ++c;
  const char* const mantissa = c;
  if (c != end && (*c == '+' || *c == '-')) ++c;
  // The digits as one whole number, the point left out: exact up to 19
  // digits (beyond, it wraps and is not used).
  std::uint64_t whole = 0;
  const auto take = [&c, end, &whole] {
    const char* const first = c;
    for (; c != end; ++c) {
      const unsigned digit = static_cast<unsigned char>(*c) - unsigned{'0'};
      if (digit > 9) break;
      whole = whole * 10 + digit;
    }
    return static_cast<std::size_t>(c - first);
  };
  std::size_t digits = take();
  std::size_t fraction_digits = 0;
  if (c != end && *c == '.') {
    ++c;
    fraction_digits = take();
    digits += fraction_digits;
  }
  if (digits == 0) return false;
  const std::string_view mantissa_text(mantissa, static_cast<std::size_t>(c - mantissa));
  std::string_view exponent;  // its sign and digits, if any
  if (c != end && (*c == 'E' || *c == 'e' || *c == 'D' || *c == 'd')) {
    const char* const start = ++c;
    if (c != end && (*c == '+' || *c == '-')) ++c;
    const char* const exponent_digits = c;
    while (c != end && IsDigit(*c)) ++c;
    // "1E" has an exponent marker without digits: the exponent reads 0.
    if (c != exponent_digits)
      exponent = std::string_view(start, static_cast<std::size_t>(c - start));
  }
  while (c != end && IsBlank(*c)) ++c;
  if (c != end) return false;
  // A plain decimal, the common item, without strtof and its copy.
  if (exponent.empty() && digits <= 19 &&
      FloatOfShortDecimal(whole, fraction_digits, *mantissa == '-', value)) {
    return true;
  }
  return ParseByStrtof(mantissa_text, exponent, value);
}

bool ToWholeNumber(float value, int* whole) {
  const double rounded = NearestWhole(static_cast<double>(value));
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

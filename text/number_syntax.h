// The number syntax of answers and of number items in the input files.
#ifndef TEXT_NUMBER_SYNTAX_H_
#define TEXT_NUMBER_SYNTAX_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

/// Parses |text|: optional blanks (spaces, tabs), an optional sign, digits
/// with an optional decimal point (at least one digit), an optional exponent
/// E, e, D or d with optional sign and digits, optional blanks. The value is
/// the nearest single-precision number. Returns false when |text| is not a
/// number or its value lies outside the single-precision range.
bool ParseNumber(std::string_view text, float* value);

/// The value of a plain decimal read digit by digit: |whole| is its digits
/// as one whole number, the point left out, |fraction_digits| of them after
/// the point. While |whole| lies below 2^24 and there are at most 10
/// fraction digits, the number and the power of ten are both exact floats,
/// so their quotient in float arithmetic is the nearest float to the
/// decimal: it goes to |*value| (negated when |negative|, -0 included) and
/// the result is true. Otherwise returns false, leaving |*value| alone.
inline bool ExactDecimal(std::uint64_t whole, std::size_t fraction_digits, bool negative,
                         float* value) {
  static constexpr float kTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                   1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  if (whole >= (std::uint64_t{1} << 24) || fraction_digits > 10) return false;
  const float magnitude = static_cast<float>(whole) / kTen[fraction_digits];
  *value = negative ? -magnitude : magnitude;
  return true;
}

/// Turns |value| into a whole number, a half going to the even one. Returns
/// false when the result lies outside -32768..32767 (the range of an answer).
bool ToWholeNumber(float value, int* whole);

/// |whole|, a whole number, as an int; one beyond the int range becomes the
/// nearer end of that range, which lies beyond every count the programs
/// accept.
int SaturatedInt(float whole);

#endif  // TEXT_NUMBER_SYNTAX_H_

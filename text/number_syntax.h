// The number syntax of answers and of number items in the input files.
#ifndef TEXT_NUMBER_SYNTAX_H_
#define TEXT_NUMBER_SYNTAX_H_

#include <string_view>

/// Parses |text|: optional blanks (spaces, tabs), an optional sign, digits
/// with an optional decimal point (at least one digit), an optional exponent
/// E, e, D or d with optional sign and digits, optional blanks. The value is
/// the nearest single-precision number. Returns false when |text| is not a
/// number or its value lies outside the single-precision range.
bool ParseNumber(std::string_view text, float* value);

/// Turns |value| into a whole number, a half going to the even one. Returns
/// false when the result lies outside -32768..32767 (the range of an answer).
bool ToWholeNumber(float value, int* whole);

/// |whole|, a whole number, as an int; one beyond the int range becomes the
/// nearer end of that range, which lies beyond every count the programs
/// accept.
int SaturatedInt(float whole);

#endif  // TEXT_NUMBER_SYNTAX_H_

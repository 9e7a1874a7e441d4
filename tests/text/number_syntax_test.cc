// Tests of the number syntax: the quick reading of short decimals gives the
// same nearest float as the general reading, on every length and point
// position it takes and on the lengths just beyond it.
#include "text/number_syntax.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

namespace {

TEST(NumberSyntaxTest, ShortDecimalsReadAsTheNearestFloat) {
  std::mt19937_64 random(20240601);
  for (int length = 1; length <= 12; ++length) {
    for (int point = 0; point <= length; ++point) {
      for (int sample = 0; sample < 400; ++sample) {
        std::string text = sample % 3 == 0 ? "-" : (sample % 3 == 1 ? "" : "+");
        std::string digits;
        for (int d = 0; d < length; ++d) digits += static_cast<char>('0' + random() % 10);
        // Digits whose whole number lies at the quick reading's bound.
        if (sample == 0 && length == 8) digits = "16777215";
        if (sample == 1 && length == 8) digits = "16777216";
        text += digits.substr(0, static_cast<std::size_t>(length - point));
        if (point > 0) text += "." + digits.substr(static_cast<std::size_t>(length - point));
        float parsed = 0;
        ASSERT_TRUE(ParseNumber(text, &parsed)) << text;
        const float expected = std::strtof(text.c_str(), nullptr);
        ASSERT_EQ(parsed, expected) << text;
        ASSERT_EQ(std::signbit(parsed), std::signbit(expected)) << text;
      }
    }
  }
}

TEST(NumberSyntaxTest, HalfwayDecimalsRoundToEven) {
  // 16777217 lies halfway between two floats; 0.1 and 3.3 have no exact form.
  const struct {
    const char* text;
    float value;
  } cases[] = {{"16777217", 16777216.0f},
               {"16777219", 16777220.0f},
               {"0.1", 0.1f},
               {"3.3", 3.3f},
               {"-0", -0.0f},
               {"0.0000000001", 1e-10f},
               {"1677721.5", 1677721.5f}};
  for (const auto& c : cases) {
    float parsed = 1;
    ASSERT_TRUE(ParseNumber(c.text, &parsed)) << c.text;
    EXPECT_EQ(parsed, c.value) << c.text;
  }
}

// Digit strings beyond the exact quotient's reach, which go the general way:
// more than 19 digits (whose whole number would wrap in 64 bits), more than
// 10 after the point, exponents; and the forms that are no number.
TEST(NumberSyntaxTest, LongDigitsAndExponentsReadAsTheNearestFloat) {
  const struct {
    const char* text;
    bool ok;
    float value;
  } cases[] = {{"18446744073709551617", true, 18446744073709551617.0f},
               {"00000000000000000001.5", true, 1.5f},
               {"1234567890123456789", true, 1234567890123456789.0f},
               {"0.00000000001", true, 1e-11f},
               {" -2.5d-1\t", true, -0.25f},
               {"1.5E1", true, 15.0f},
               {"1E", true, 1.0f},
               {"1E39", false, 0},
               {".", false, 0},
               {"-", false, 0},
               {"1..5", false, 0},
               {"1 2", false, 0}};
  for (const auto& c : cases) {
    float parsed = -7;
    ASSERT_EQ(c.ok, ParseNumber(c.text, &parsed)) << c.text;
    if (c.ok) {
      EXPECT_EQ(c.value, parsed) << c.text;
    }
  }
}

// Answers are rounded to whole numbers as file items are, whatever the
// floating-point rounding mode.
TEST(NumberSyntaxTest, WholeNumbersRoundHalfToEvenInEveryRoundingMode) {
  struct Case {
    float value;
    int whole;
  };
  const Case kCases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {-0.5f, 0}, {32767.4f, 32767}};
  for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(0, std::fesetround(mode));
    for (const Case& c : kCases) {
      int whole = 99;
      EXPECT_TRUE(ToWholeNumber(c.value, &whole)) << c.value;
      EXPECT_EQ(c.whole, whole) << c.value << " in mode " << mode;
    }
    int whole = 0;
    EXPECT_FALSE(ToWholeNumber(32767.5f, &whole)) << "mode " << mode;  // 32768: beyond 16 bits
  }
  std::fesetround(FE_TONEAREST);
}

}  // namespace

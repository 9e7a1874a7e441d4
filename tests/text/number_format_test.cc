// Tests of the number forms: PlainText of reals and integers, the six- and
// eight-character value formats and RoundHalfEven.
#include "text/number_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct Case {
  float value;
  const char* text;
};

float Next(float x, float toward) { return std::nextafter(x, toward); }

TEST(NumberFormatTest, PlainTextOfReals) {
  const Case kCases[] = {
      // The table of the plain number format.
      {0.0f, " 0"},
      {1.0f, " 1"},
      {-1.0f, "-1"},
      {0.5f, " .5"},
      {-0.05f, "-.05"},
      {1.0f / 3.0f, " .3333333"},
      {2.0f / 3.0f, " .6666667"},
      {12.5f, " 12.5"},
      {123.4567f, " 123.4567"},
      {1234567.0f, " 1234567"},
      {12345678.0f, " 1.234568E+07"},
      {10000000.0f, " 1E+07"},
      {0.1234567f, " .1234567"},
      {0.01234567f, " 1.234567E-02"},
      {0.0000001f, " .0000001"},
      {0.00000001f, " 1E-08"},
      {-1e15f, "-1E+15"},
      // Minus zero is not negative.
      {-0.0f, " 0"},
      // An exact tie rounds up (ties-to-even would give 1234568).
      {1234568.5f, " 1234569"},
      {-1234568.5f, "-1234569"},
      {1234567.5f, " 1234568"},
      // The switch to exponent notation, both ways.
      {9999999.0f, " 9999999"},
      {Next(10000000.0f, 0.0f), " 9999999"},
      {9999999.5f, " 1E+07"},  // the float nearest to 9999999.5 is 10^7
      {Next(10000000.0f, 1e8f), " 1E+07"},
      {10000010.0f, " 1.000001E+07"},
      {0.00000012f, " 1.2E-07"},
      {0.0000009f, " .0000009"},
      // Carries that run through every digit and move the point.
      {99999.99609375f, " 100000"},
      {0.0001f, " .0001"},              // 9.99999974...E-05
      {Next(1.0f, 0.0f), " .9999999"},  // .99999994: the 8th digit is 4
      {0.099999994f, " 9.999999E-02"},
      // Reading digits far from the point.
      {1e-45f, " 1.401298E-45"},  // the smallest subnormal
      {-1e-45f, "-1.401298E-45"},
      {1.1754944e-38f, " 1.175494E-38"},  // the smallest normal
      {3.4028235e38f, " 3.402823E+38"},   // the largest float
      {-3.4028235e38f, "-3.402823E+38"},
      {1e38f, " 1E+38"},
      {16777216.0f, " 1.677722E+07"},
      // From 10^-3 to 10^-1 the point and its zeros count against the 7
      // places: fixed notation only while the digits fit.
      {0.001f, " .001"},
      {Next(0.001f, 0.0f), " 9.999999E-04"},
      {0.00125f, " .00125"},
      {0.0012345f, " .0012345"},
      {-0.00123456f, "-1.23456E-03"},
      {0.0123456f, " .0123456"},
      {0.00999999f, " 9.99999E-03"},
      // Rounded to a whole number, and a half at the 8th digit.
      {1.0000001f, " 1"},
      {4194304.5f, " 4194305"},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.text, PlainText(c.value)) << "value " << c.value;
}

TEST(NumberFormatTest, PlainTextOfIntegers) {
  const struct {
    std::int16_t value;
    const char* text;
  } kCases[] = {{0, " 0"}, {12, " 12"}, {-7, "-7"}, {32767, " 32767"}, {-32768, "-32768"}};
  for (const auto& c : kCases) EXPECT_EQ(c.text, PlainText(c.value)) << "value " << c.value;
}

TEST(NumberFormatTest, SixCharValue) {
  const Case kCases[] = {
      {0.0f, " 0    "},
      {-0.0f, " 0    "},
      {12.34567f, " 12.34"},
      {-3.25f, "-3.25 "},
      {0.05f, " .05  "},
      {0.1234567f, " .1235"},
      {123.4567f, " 123.4"},
      {0.1f, " .1   "},  // the float nearest to 0.1 falls in the lowest range
      {Next(0.1f, 1.0f), " .1   "},
      {Next(0.1f, 0.0f), " .1   "},
      {-0.099448f, "-.0994"},
      {0.0000001f, " 0    "},
      {-0.0000001f, " 0    "},  // rounds to zero, which has no sign
      {-0.00000055f, "-.0000"},
      {2500000.0f, " 2.5E+06"},
      {25000000.0f, " 25 E+06"},
      {-2500000.0f, "-2.5E+06"},
      {1e6f, " 10000"},
      {Next(1e6f, 2e6f), " 1  E+06"},
      {999999.95f, " 99999"},  // 999999.9375
      // Cut at the width inside the whole part and at the point.
      {12345.67f, " 12345"},
      {-12345.67f, "-12345"},
      {9999.999f, " 9999."},
      {3.4028235e38f, " 3.4E+06"},
      // Exact halves of 10^-4 go to the even multiple.
      {0.15625f, " .1562"},
      {0.21875f, " .2188"},
      {-0.15625f, "-.1562"},
      // Rounding to 10^-4 carries into the units.
      {9.99995f, " 10   "},
      {0.99996f, " 1    "},
      {1e-45f, " 0    "},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.text, SixCharValue(c.value)) << "value " << c.value;
}

TEST(NumberFormatTest, EightCharValue) {
  const Case kCases[] = {
      {0.0f, "0      "},
      {-0.0f, "0      "},
      // Above 10^6: the six-character text.
      {2500000.0f, " 2.5E+06"},
      {25000000.0f, " 25 E+06"},
      {-3.4028235e38f, "-3.4E+06"},
      {Next(1e6f, 2e6f), " 1  E+06"},
      // Above 1: nearest multiple of 10^-4.
      {1e6f, " 1000000"},
      {12.34567f, " 12.3457"},
      {9.4149f, " 9.4149 "},
      {-3.25f, "-3.25   "},
      {123.4567f, " 123.456"},
      {1.03125f, " 1.0312 "},  // exact halves go to the even multiple
      {1.09375f, " 1.0938 "},
      {-1.03125f, "-1.0312 "},
      {Next(1.0f, 2.0f), " 1      "},
      {9.99995f, " 10     "},
      // Cut at the width: places dropped, zeros among them kept, the
      // whole part of five and six digits.
      {9999.999f, " 9999.99"},
      {-1234.5678f, "-1234.56"},
      {1234.0001f, " 1234.00"},
      {10000.25f, " 10000.2"},
      {999999.5f, " 999999."},
      // Above 10^-4: rounded down to 10^-6.
      {1.0f, " 1      "},
      {-1.0f, "-1      "},
      {0.1234567f, " .123456"},
      {-0.1234567f, "-.123457"},
      {0.00012f, " .000119"},
      {-0.05f, "-.050001"},  // -.0500000007 goes down, away from zero
      {Next(1.0f, 0.0f), " .999999"},
      {Next(0.0001f, 1.0f), " .0001  "},
      // Above 10^-6: the digits of x·10^8, cut.
      {0.0001f, " 9999E-8"},
      {0.000055f, " 5500E-8"},
      {0.000015f, " 1499E-8"},
      {0.000002f, " 199.E-8"},
      {-0.000055f, "-5500E-8"},
      {Next(0.000001f, 1.0f), " 100.E-8"},
      // At most 10^-6: the first and last four characters of the plain text.
      {0.00000055f, " 5.5E-07"},
      {0.000001f, " .000001"},
      {0.0000001f, " .000001"},
      {Next(0.000001f, 0.0f), " 9.9E-07"},
      {-0.00000055f, "-5.5E-07"},
      {1e-45f, " 1.4E-45"},
      // A plain text that fits the cell is shown whole, not doubled.
      {0.00000002f, " 2E-08  "},
      {-0.00000004f, "-4E-08  "},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.text, EightCharValue(c.value)) << "value " << c.value;
}

TEST(NumberFormatTest, NonFiniteValuesGetAPlainText) {
  const float kNan = std::numeric_limits<float>::quiet_NaN();
  const float kInf = std::numeric_limits<float>::infinity();
  const struct {
    float value;
    const char* plain;
    const char* six;
    const char* eight;
  } kCases[] = {
      {kNan, " NAN", " NAN  ", " NAN    "},
      {-kNan, " NAN", " NAN  ", " NAN    "},
      {kInf, " INF", " INF  ", " INF    "},
      {-kInf, "-INF", "-INF  ", "-INF    "},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.plain, PlainText(c.value)) << c.plain;
    EXPECT_EQ(c.six, SixCharValue(c.value)) << c.plain;
    EXPECT_EQ(c.eight, EightCharValue(c.value)) << c.plain;
  }
}

TEST(NumberFormatTest, RoundHalfEven) {
  const struct {
    double value;
    long long rounded;
  } kCases[] = {
      {0.0, 0},
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {2.4999999999999996, 2},
      {2.5000000000000004, 3},
      {-7.6, -8},
      {32767.5, 32768},
      {4503599627370497.0, 4503599627370497},  // 2^52 + 1: no fraction left
      {1e300, std::numeric_limits<long long>::max()},
      {-1e300, std::numeric_limits<long long>::min()},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.rounded, RoundHalfEven(c.value)) << "value " << c.value;
}

// ---- Sweeps over the whole float range, against plain references. ----

/// Floats over every binary exponent, subnormals included: a few fixed and
/// some random mantissas each, both signs, and the floats at and beside
/// every power of ten and every 9999999.5 × 10^k, where carries happen.
std::vector<float> SweepValues() {
  std::vector<float> values;
  std::mt19937 random(20010315);
  for (std::uint32_t biased = 0; biased < 255; ++biased) {
    std::vector<std::uint32_t> mantissas = {0, 1, 0x400000, 0x7FFFFF};
    for (int i = 0; i < 12; ++i) mantissas.push_back(random() & 0x7FFFFF);
    for (std::uint32_t mantissa : mantissas) {
      const auto x = std::bit_cast<float>((biased << 23) | mantissa);
      if (x == 0.0f) continue;
      values.push_back(x);
      values.push_back(-x);
    }
  }
  for (int k = -45; k <= 38; ++k) {
    for (const char* mantissa : {"1", "9.9999995", "1.0000005", "5"}) {
      const std::string text = std::string(mantissa) + "e" + std::to_string(k);
      const float x = std::strtof(text.c_str(), nullptr);
      if (x == 0.0f || !std::isfinite(x)) continue;
      for (float y : {Next(x, 0.0f), x, Next(x, 1e38f)}) {
        if (y == 0.0f) continue;
        values.push_back(y);
        values.push_back(-y);
      }
    }
  }
  return values;
}

/// The significant digits of a plain text and the place of its point
/// (text = 0.digits × 10^point), read without the code under test.
struct Digits {
  std::string digits;
  int point = 0;
};

Digits ReadDigits(const std::string& text) {
  Digits d;
  const std::size_t e = text.find('E');
  const std::string mantissa = text.substr(1, e == std::string::npos ? std::string::npos : e - 1);
  int before_point = 0;
  bool seen_point = false;
  for (char c : mantissa) {
    if (c == '.') {
      seen_point = true;
      continue;
    }
    if (!seen_point) ++before_point;
    d.digits += c;
  }
  const std::size_t first = d.digits.find_first_not_of('0');
  before_point -= static_cast<int>(first);
  d.digits.erase(0, first);
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  d.point = before_point + (e == std::string::npos ? 0 : std::atoi(text.c_str() + e + 1));
  return d;
}

TEST(NumberFormatTest, PlainTextSweepReadsBackWithinHalfAUnit) {
  for (float x : SweepValues()) {
    const std::string text = PlainText(x);
    ASSERT_LE(text.size(), 14u) << text;
    ASSERT_EQ(x < 0 ? '-' : ' ', text[0]) << text;
    const Digits d = ReadDigits(text);
    const int n = static_cast<int>(d.digits.size());
    ASSERT_TRUE(n >= 1 && n <= 7) << text;
    const std::string mantissa = text.substr(0, text.find('E'));
    if (mantissa.find('.') != std::string::npos) {
      ASSERT_NE('0', mantissa.back()) << text;
    }
    // Fixed notation exactly when the point is at most 7 places from the
    // digits on either side.
    const bool fixed = d.point <= 7 && n - d.point <= 7;
    ASSERT_EQ(fixed, text.find('E') == std::string::npos) << text;
    if (fixed) {
      ASSERT_NE(text.substr(0, 2), (x < 0 ? "-0" : " 0")) << text;
    }
    // Read back in double, the text lies within half a unit of the 7th
    // digit of x (the float read back with strtof may lie one float further).
    const double value = std::fabs(static_cast<double>(x));
    const double unit = std::pow(10.0, std::floor(std::log10(value)) - 6);
    const double back = std::fabs(std::strtod(text.c_str(), nullptr));
    ASSERT_LE(std::fabs(back - value), 0.5 * unit * (1 + 1e-9)) << text << " for " << x;
  }
}

/// The text of the integer |k| × 10^-places in fixed notation: sign
/// position, no zero before the point, no trailing zeros.
std::string FixedTextOfMultiple(double k, int places) {
  std::string digits = std::to_string(static_cast<long long>(std::fabs(k)));
  if (digits.size() <= static_cast<std::size_t>(places)) {
    digits.insert(0, static_cast<std::size_t>(places) + 1 - digits.size(), '0');
  }
  std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(places));
  std::string fraction = digits.substr(whole.size());
  fraction.erase(fraction.find_last_not_of('0') + 1);
  if (whole == "0") whole = fraction.empty() ? "0" : "";
  return (k < 0 ? "-" : " ") + whole + (fraction.empty() ? "" : "." + fraction);
}

std::string Fit(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The references below use double: x times 10^4, 10^6 or 10^8 is exact there
// (a 24-bit mantissa times at most 19 bits), so nearbyint and floor give the
// multiples of the value formats exactly.
TEST(NumberFormatTest, ValueFormatSweepsMatchAReference) {
  std::mt19937 random(15032001);
  // Log-uniform floats in [10^lo, 10^hi] with random sign.
  auto draw = [&random](double lo, double hi) {
    std::uniform_real_distribution<double> exponent(lo, hi);
    const auto x = static_cast<float>(std::pow(10.0, exponent(random)));
    return (random() & 1) ? -x : x;
  };
  for (int i = 0; i < 4000; ++i) {
    // Six characters, above the float nearest to 0.1 and up to 10^6.
    float x = draw(-1.0, 6.0);
    if (std::fabs(x) > 0.1f && std::fabs(x) <= 1e6f) {
      const std::string ref = Fit(FixedTextOfMultiple(std::nearbyint(double{x} * 1e4), 4), 6);
      ASSERT_EQ(ref, SixCharValue(x)) << "value " << x;
    }
    // Six characters, at most 0.1.
    x = draw(-9.0, -1.0);
    if (std::fabs(x) <= 0.1f) {
      const std::string ref = Fit(FixedTextOfMultiple(std::nearbyint(double{x} * 1e6), 6), 6);
      ASSERT_EQ(ref, SixCharValue(x)) << "value " << x;
    }
    // Eight characters, above 1 and up to 10^6.
    x = draw(0.0, 6.0);
    if (std::fabs(x) > 1.0f && std::fabs(x) <= 1e6f) {
      const std::string ref = Fit(FixedTextOfMultiple(std::nearbyint(double{x} * 1e4), 4), 8);
      ASSERT_EQ(ref, EightCharValue(x)) << "value " << x;
    }
    // Eight characters, above the float nearest to 10^-4 and up to 1.
    x = draw(-4.0, 0.0);
    if (std::fabs(x) > 1e-4f && std::fabs(x) <= 1.0f) {
      const std::string k = std::to_string(static_cast<long long>(std::floor(double{x} * 1e6)));
      const float q = std::strtof((k + "e-6").c_str(), nullptr);
      ASSERT_EQ(Fit(PlainText(q), 8), EightCharValue(x)) << "value " << x;
    }
    // Eight characters, above the float nearest to 10^-6 and up to 10^-4:
    // the exact digits of x·10^8, which has at most 48 places after the point.
    x = draw(-6.0, -4.0);
    if (std::fabs(x) > 1e-6f && std::fabs(x) <= 1e-4f) {
      char buffer[128];
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(double{x} * 1e8),
                                     std::chars_format::fixed, 60);
      std::string digits(buffer, end.ptr);  // at least 100, so 3 digits before the point
      const std::string ref = (x < 0 ? "-" : " ") + digits.substr(0, 4) + "E-8";
      ASSERT_EQ(ref, EightCharValue(x)) << "value " << x;
    }
  }
}

TEST(NumberFormatTest, ValueFormatWidthsOverTheSweep) {
  for (float x : SweepValues()) {
    const bool above_million = std::fabs(x) > 1e6f;
    ASSERT_EQ(above_million ? 8u : 6u, SixCharValue(x).size()) << "value " << x;
    ASSERT_EQ(8u, EightCharValue(x).size()) << "value " << x;
  }
  EXPECT_EQ(7u, EightCharValue(0.0f).size());
}

}  // namespace

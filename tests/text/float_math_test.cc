// Tests of the logarithms and powers of ten against the C library's log and
// pow (which the tests link), to the bit of the float the analysis keeps,
// and of rounding to whole numbers against nearbyint.
#include "text/float_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

std::uint32_t Bits(float x) { return std::bit_cast<std::uint32_t>(x); }

float LibraryTenLog10(double argument) {
  volatile double ten = 10.0;  // computed at run time, by the library
  return static_cast<float>(10 * (std::log(argument) / std::log(ten)));
}

float LibraryPowerOfTen(double y) { return static_cast<float>(std::pow(10.0, y)); }

TEST(FloatMathTest, TenLog10IsTheLibrarysOnWideAndNarrowRanges) {
  std::mt19937_64 random(7);
  int own = 0;
  constexpr int kSamples = 400000;
  for (int i = 0; i < kSamples; ++i) {
    // Arguments spread over every exponent, then near 1 where the
    // logarithm is small.
    double argument = std::bit_cast<double>(random() & 0x7fefffffffffffffu);
    if (i % 2 == 1) argument = 1 + std::ldexp(static_cast<double>(random() >> 11), -53 - i % 40);
    ASSERT_EQ(Bits(TenLog10(argument)), Bits(LibraryTenLog10(argument))) << argument;
    float value = 0;
    if (OwnTenLog10(argument, &value)) {
      ASSERT_EQ(Bits(value), Bits(LibraryTenLog10(argument))) << argument;
      ++own;
    }
  }
  // The library is needed only where the float lies within two units of a
  // double from its neighbour: next to never.
  EXPECT_GE(own, kSamples - 2);
}

TEST(FloatMathTest, PowerOfTenIsTheLibrarysOnItsWholeRange) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> wide(-60.0, 50.0);
  std::uniform_real_distribution<double> narrow(-2.0, 2.0);
  int own = 0;
  constexpr int kSamples = 400000;
  for (int i = 0; i < kSamples; ++i) {
    const double y = i % 2 == 0 ? wide(random) : narrow(random);
    ASSERT_EQ(Bits(PowerOfTen(y)), Bits(LibraryPowerOfTen(y))) << y;
    float value = 0;
    if (OwnPowerOfTen(y, &value)) {
      ASSERT_EQ(Bits(value), Bits(LibraryPowerOfTen(y))) << y;
      ++own;
    }
  }
  EXPECT_GE(own, kSamples - 2);
}

TEST(FloatMathTest, EdgeArgumentsGiveTheLibrarysValues) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  for (const double argument : {1.0, 10.0, 100.0, 0.1, 0.0, -0.0, -1.0, kInf, 0x1p-1074, 0x1p-1030,
                                0x1.fffffffffffffp1023, 1e-300, 1e300}) {
    EXPECT_EQ(Bits(TenLog10(argument)), Bits(LibraryTenLog10(argument))) << argument;
  }
  EXPECT_TRUE(std::isnan(TenLog10(kNaN)));
  EXPECT_TRUE(std::isnan(TenLog10(-1.0)));
  for (const double y : {0.0,  -0.0,  1.0,   2.0,   -1.0,  0.5,   38.5,  38.53,  38.6, 39.0,
                         40.0, 300.0, -44.0, -45.0, -45.5, -46.0, -50.0, -400.0, kInf, -kInf}) {
    EXPECT_EQ(Bits(PowerOfTen(y)), Bits(LibraryPowerOfTen(y))) << y;
  }
  EXPECT_TRUE(std::isnan(PowerOfTen(kNaN)));
}

TEST(FloatMathTest, NearestWholeIsNearbyint) {
  std::mt19937_64 random(3);
  for (int i = 0; i < 200000; ++i) {
    // Halves, values near the bounds of exactness, and everything else.
    const double x = i % 3 == 0   ? (static_cast<double>(random() % 2000000) - 1000000) / 2
                     : i % 3 == 1 ? std::ldexp(static_cast<double>(random() >> 11), i % 60 - 52)
                                  : std::bit_cast<double>(random());
    const double expected = std::nearbyint(x);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(NearestWhole(x)), std::bit_cast<std::uint64_t>(expected))
        << x;
    const auto xf = static_cast<float>(x);
    ASSERT_EQ(Bits(NearestWhole(xf)), Bits(std::nearbyint(xf))) << xf;
  }
  for (const double x : {-0.0, -0.5, 0.5, 1.5, 2.5, -2.5, 0x1p52, 0x1p52 - 0.5, 0x1p51 + 0.5}) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(NearestWhole(x)),
              std::bit_cast<std::uint64_t>(std::nearbyint(x)))
        << x;
  }
}

}  // namespace

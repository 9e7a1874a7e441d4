// Tests of the outlier test of a run's readings: the studentized residuals
// against a slow reference that refits the line without each reading, and
// against values R gives; the Bonferroni bound; what is flagged and what is
// left out (h = 1, the rest exactly on the line, a short run).
#include "analysis/outlying_readings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using Floats = std::vector<float>;

// The reference: reading i's prediction error from the line fitted to the
// other readings, over its standard error, the definition of the
// externally studentized residual.
double LeaveOneOut(const std::vector<float>& y, const std::vector<float>& levels, int per_level,
                   std::size_t i) {
  const auto m = [&](std::size_t k) { return static_cast<double>(levels[k / per_level]); };
  double my = 0;
  double mm = 0;
  for (std::size_t k = 0; k < y.size(); ++k) {
    if (k == i) continue;
    my += m(k) * y[k];
    mm += m(k) * m(k);
  }
  const double beta = my / mm;
  double se = 0;
  for (std::size_t k = 0; k < y.size(); ++k) {
    if (k != i) se += (y[k] - beta * m(k)) * (y[k] - beta * m(k));
  }
  const double s = std::sqrt(se / static_cast<double>(y.size() - 2));
  return (y[i] - beta * m(i)) / (s * std::sqrt(1 + m(i) * m(i) / mm));
}

// Readings beta * M scattered by a fixed sequence (a small linear
// congruential generator), so that each case is the same on every run.
std::vector<float> Scattered(const std::vector<float>& levels, int per_level, std::uint32_t seed) {
  std::vector<float> y;
  for (const float m : levels) {
    for (int r = 0; r < per_level; ++r) {
      seed = seed * 1664525u + 1013904223u;
      const double noise = static_cast<double>(seed >> 8) / (1 << 24) - 0.5;
      y.push_back(static_cast<float>(2.5 * m + 0.3 * noise));
    }
  }
  return y;
}

TEST(OutlyingReadingsTest, StudentizedResidualsAgreeWithARefitWithoutEachReading) {
  struct Case {
    std::vector<float> levels;
    int per_level;
  };
  const Case kCases[] = {
      {{1, 2, 3}, 4},                        // the sample's shape
      {{5}, 6},                              // one signal level
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 6},  // ten levels, 60 readings
      {{-2, 0.5f, 3}, 2},                    // a negative signal level
      {{0, 1, 2}, 3},                        // a level at 0: h = 0 there
  };
  for (const Case& c : kCases) {
    const std::vector<float> y = Scattered(c.levels, c.per_level, 7);
    const std::vector<ReadingResidual> t = StudentizedResiduals(y, c.levels, c.per_level);
    ASSERT_EQ(y.size(), t.size());
    for (std::size_t i = 0; i < y.size(); ++i) {
      const double expected = LeaveOneOut(y, c.levels, c.per_level, i);
      EXPECT_NEAR(expected, t[i].studentized, 1e-9 * std::fabs(expected) + 1e-12)
          << "K " << c.levels.size() << " reading " << i;
    }
  }
}

TEST(OutlyingReadingsTest, ValuesAndBoundsAreThoseOfR) {
  // rstudent(lm(y ~ 0 + M)) for y = 1, 2.1, 2.9, 4.2, 5, 9 at M = 1..6 (R
  // on the decimals, here their floats: they differ by about 1e-6).
  const std::vector<float> y = {1, 2.1f, 2.9f, 4.2f, 5, 9};
  const std::vector<ReadingResidual> t = StudentizedResiduals(y, Floats{1, 2, 3, 4, 5, 6}, 1);
  EXPECT_NEAR(-0.18167414, t[0].studentized, 1e-6);
  EXPECT_NEAR(-1.24411002, t[4].studentized, 1e-6);
  EXPECT_NEAR(20.1113944, t[5].studentized, 1e-4);
  EXPECT_NEAR(36.0 / 91, t[5].leverage, 1e-12);
  // qt(1 - 0.05 / (2 N), n - 2): the sample's 96 readings, ten levels' 480,
  // and a run of 4 readings alone.
  EXPECT_NEAR(5.02118206, OutlierBound(96, 10), 1e-7);
  EXPECT_NEAR(4.16665718, OutlierBound(480, 58), 1e-7);
  EXPECT_NEAR(12.5897406, OutlierBound(8, 2), 1e-6);
  EXPECT_TRUE(std::isnan(OutlierBound(96, 0)));
  EXPECT_TRUE(std::isnan(OutlierBound(0, 10)));
}

TEST(OutlyingReadingsTest, PlantedReadingIsFlaggedWithItsLevelAndNumber) {
  const std::vector<float> levels = {1, 2, 3};
  std::vector<float> y = Scattered(levels, 4, 11);
  const double bound = OutlierBound(96, 10);
  EXPECT_TRUE(FlagOutlyingReadings(y, levels, 4, bound).empty());
  y[6] += 1.0f;  // level 2, reading 3
  const std::vector<FlaggedReading> flagged = FlagOutlyingReadings(y, levels, 4, bound);
  ASSERT_EQ(1u, flagged.size());
  EXPECT_EQ(2, flagged[0].signal_level);
  EXPECT_EQ(3, flagged[0].reading);
  EXPECT_EQ(y[6], flagged[0].value);
  EXPECT_GT(flagged[0].residual.studentized, bound);
}

TEST(OutlyingReadingsTest, EdgeCasesAreLeftOutOrFlaggedAsSuch) {
  // Every reading on the line: nothing to flag, though the scatter is 0.
  const std::vector<float> exact = {2, 4, 6, 8};
  for (const ReadingResidual& r : StudentizedResiduals(exact, Floats{1, 2, 3, 4}, 1)) {
    EXPECT_EQ(0, r.studentized);
  }
  EXPECT_TRUE(FlagOutlyingReadings(exact, Floats{1, 2, 3, 4}, 1, 3.0).empty());
  // The others exactly on the line: the one off it is flagged, its t
  // infinite; theirs are finite.
  const std::vector<float> one_off = {2, 4, 6, 8, 13};
  const std::vector<ReadingResidual> t = StudentizedResiduals(one_off, Floats{1, 2, 3, 4, 5}, 1);
  EXPECT_TRUE(std::isinf(t[4].studentized) && t[4].studentized > 0);
  EXPECT_TRUE(std::isfinite(t[0].studentized));
  const std::vector<FlaggedReading> flagged =
      FlagOutlyingReadings(one_off, Floats{1, 2, 3, 4, 5}, 1, 100);
  ASSERT_EQ(1u, flagged.size());
  EXPECT_EQ(5, flagged[0].signal_level);
  // A reading that alone sets the slope (h = 1) is left out.
  const std::vector<ReadingResidual> alone =
      StudentizedResiduals(Floats{0.1f, -0.2f, 5}, Floats{0, 0, 2}, 1);
  EXPECT_TRUE(std::isnan(alone[2].studentized));
  EXPECT_DOUBLE_EQ(1.0, alone[2].leverage);
  // No test for a run of fewer than 4 readings, however far one lies.
  EXPECT_TRUE(FlagOutlyingReadings(Floats{1, 2, 30}, Floats{1, 2, 3}, 1, 0.0).empty());
  // Signal levels all 0: no line, nothing is flagged.
  EXPECT_TRUE(FlagOutlyingReadings(Floats{1, 2, 3, 4}, Floats{0, 0}, 2, 0.0).empty());
}

}  // namespace

// Tests of the pooling of errors: the pooling limits for every factor
// count, the pooled error, and the console and file-8 texts.
#include "analysis/pool_errors.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/analysis/analysis_test_support.h"

namespace {

// A factor qualifies when its percentage lies strictly below 30/NF. The limit is 7.5 for four
// factors and 30/7, about 4.29, for seven. With five or six factors it is a whole number, so a
// percentage equal to it (6 or 5) must stay unpooled.
TEST(PoolingRuleTest, LimitsForEveryFactorCount) {
  struct Case {
    int nf;
    std::int16_t pct;
    bool pooled;
  };
  const Case kCases[] = {
      {4, 4, true}, {4, 5, true},  {4, 7, true},  {4, 8, false},  // 7 < 7.5
      {5, 4, true}, {5, 5, true},  {5, 6, false}, {5, 7, false},  // 5 < 6
      {6, 4, true}, {6, 5, false}, {6, 7, false},                 // 30/6 = 5
      {7, 4, true}, {7, 5, false}, {7, 7, false},                 // 30/7 < 5
      {7, 0, true}, {7, -3, true},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.pooled, QualifiesForPooling(c.pct, c.nf)) << "NF " << c.nf << " PCTFACT " << c.pct;
  }
}

// Each test seeds the session by hand, so pooling is checked without running the analysis of
// variance first.
class PoolErrorsTest : public analysis_test::StageTest {
 protected:
  // Sets what the analysis of variance leaves: PCTFACT and FACTSQ per
  // factor, ERRSQ, DOFERR = 7 - NF, OVMEAN 10 and level means 9 and 11.
  void Pool(int nf, const ProgramVariant& variant, std::vector<std::int16_t> pct,
            std::vector<float> factsq, float errsq) {
    // Start replaces the session object, so it must come before the reference is taken and before
    // any field is seeded. The vectors need at least nf entries, as they are indexed unchecked.
    Start(nf, variant);
    AnalysisSession& s = *s_;
    for (int k = 1; k <= nf; ++k) {
      s.PCTFACT[k] = pct[static_cast<std::size_t>(k - 1)];
      s.FACTSQ[k] = factsq[static_cast<std::size_t>(k - 1)];
      s.MEANFACT[k] = {10, 9, 11, 0};
      // 9 is no level of a two-level factor. A later 0 therefore proves that pooling wrote the
      // field, and a remaining 9 that it left the factor alone.
      s.OPTLEV[k] = 9;
    }
    s.ERRSQ = errsq;
    // The seven columns have one degree of freedom each, and those without a factor go to the
    // error: 0 for seven factors, 3 for four.
    s.DOFERR = 7 - nf;
    s.OVMEAN = 10;
    PoolErrors(s);
  }
};

// With the limit at about 4.29, the percentages 3, 4 and 2 pool factors 2, 4 and 6.
TEST_F(PoolErrorsTest, ThreePooledFactorsInFactorOrder) {
  Pool(7, kKestrel, {30, 3, 20, 4, 25, 2, 16}, {3, 0.25f, 2, 0.5f, 2.5f, 0.75f, 1.6f}, -0.5f);
  const AnalysisSession& s = *s_;
  const bool pooled[] = {false, false, true, false, true, false, true, false};
  for (int k = 1; k <= 7; ++k) {
    EXPECT_EQ(pooled[k], s.POOLFLAG[k]) << "factor " << k;
    if (pooled[k]) {
      // Pooling overwrites all four slots, including slot 3, which was seeded with 0.
      for (int l = 0; l <= 3; ++l) EXPECT_EQ(10, s.MEANFACT[k][l]) << k << "," << l;
      EXPECT_EQ(0, s.OPTLEV[k]);
    } else {
      EXPECT_EQ(9, s.MEANFACT[k][1]);
      EXPECT_EQ(9, s.OPTLEV[k]);
    }
  }
  EXPECT_TRUE(s.POOLED);
  EXPECT_EQ(4, s.NACTIVE);
  // None to start with, plus one from each of the three pooled factors.
  EXPECT_EQ(3, s.DOFERR);
  EXPECT_EQ(2, s.POOLERRSQ);  // |ERRSQ| + 0.25 + 0.5 + 0.75
  EXPECT_EQ(2.0f / 3, s.MEANSQERR);
  for (int k = 1; k <= 7; ++k) {
    // The divisor 4 is the number of runs per level. Pooled factors get the same standard error as
    // the others.
    EXPECT_EQ(static_cast<float>(std::sqrt((2.0f / 3) / 4.0)), s.SEFACT[k]) << "factor " << k;
  }
  // The absolute value enters the sum only; the stored ERRSQ keeps its sign.
  EXPECT_EQ(-0.5f, s.ERRSQ);
  // One pause of 2 for each pooled factor.
  EXPECT_EQ((std::vector<int>{2, 2, 2}), fake_.console.pauses());

  // " FACTOR B-" and the 12-character name end in column 22; the percentage
  // starts in column 30, the mean square text in column 50.
  auto pooling_line = [](const char* code, int k, const char* pct) {
    return std::string(" FACTOR ") + code + "-  FACTOR " + std::to_string(k) + "  " +
           std::string(7, ' ') + " " + pct + " %  IS TAKEN AS POOLED ERROR";
  };
  const std::vector<std::string> lines = {pooling_line("B", 2, "3"), pooling_line("D", 4, "4"),
                                          pooling_line("F", 6, "2"),
                                          " DEG-FREE FOR ERROR = 3  POOLED ERRSQ = 2    " +
                                              std::string(4, ' ') + "MEAN (POOLED) SQ ERR = .6667"};
  ExpectLines(lines, ConsoleLines());
  std::vector<std::string> file8 = lines;
  file8.push_back("");
  ExpectLines(file8, Lines(8));
}

// The smallest percentage, 10, is above the limit, so the error keeps 0 degrees of freedom. No
// quotient can be formed, and the mean square is |ERRSQ| itself.
TEST_F(PoolErrorsTest, NothingPooledWithSevenFactorsTakesErrsqAsTheError) {
  Pool(7, kKestrel, {20, 15, 15, 15, 15, 10, 10}, {2, 1.5f, 1.5f, 1.5f, 1.5f, 1, 1}, -0.001f);
  const AnalysisSession& s = *s_;
  EXPECT_FALSE(s.POOLED);
  EXPECT_EQ(7, s.NACTIVE);
  EXPECT_EQ(0, s.DOFERR);
  EXPECT_EQ(0.001f, s.MEANSQERR);
  EXPECT_EQ(0.001f, s.POOLERRSQ);
  EXPECT_TRUE(fake_.console.pauses().empty());
  ExpectLines({" NO POOLING OF ERRORS ??????   DEG-FREE FOR ERR = 0"}, ConsoleLines());
  // File 8 has one more blank before DEG-FREE than the console, so the two texts are compared
  // separately.
  ExpectLines({" NO POOLING OF ERRORS ??????    DEG-FREE FOR ERR = 0", ""}, Lines(8));
}

// Six factors leave one degree of freedom, so the mean square is 0.5 / 1.
TEST_F(PoolErrorsTest, NothingPooledWithSixFactorsIsNotRecommended) {
  Pool(6, kKestrel, {20, 20, 20, 15, 10, 10}, {2, 2, 2, 1.5f, 1, 1}, 0.5f);
  const AnalysisSession& s = *s_;
  EXPECT_FALSE(s.POOLED);
  EXPECT_EQ(1, s.DOFERR);
  EXPECT_EQ(0.5f, s.POOLERRSQ);
  EXPECT_EQ(0.5f, s.MEANSQERR);
  const std::string summary = std::string(" DEG-FREE FOR ERROR = 1  UNPOOLED ERRSQ =") + " .5   " +
                              "   MEAN (UNPOOLED) SQ ERR =" + " .5   ";
  ExpectLines({" POOLING OF ERRORS IS     N O T     RECOMMENDED !!!!!!  ", summary},
              ConsoleLines());
  ExpectLines({" POOLING OF ERRORS IS      N O T     RECOMMENDED !!!!!!  ", summary, ""}, Lines(8));
}

// 7 is below 7.5, so all four factors pool: 3 + 4 = 7 degrees of freedom and 1 + 0.5 + 0.5 + 1 + 1
// = 4 as the pooled error.
TEST_F(PoolErrorsTest, EveryFactorPooled) {
  Pool(4, kHarrier, {7, 7, 7, 7}, {0.5f, 0.5f, 1, 1}, 1);
  const AnalysisSession& s = *s_;
  EXPECT_TRUE(s.POOLED);
  EXPECT_EQ(0, s.NACTIVE);
  EXPECT_EQ(7, s.DOFERR);
  EXPECT_EQ(4, s.POOLERRSQ);
  EXPECT_EQ(4.0f / 7, s.MEANSQERR);
  EXPECT_EQ((std::vector<int>{2, 2, 2, 2}), fake_.console.pauses());
}

TEST_F(PoolErrorsTest, ASignalDuringThePauseStopsBeforeTheFactorIsPooled) {
  // The signal must be armed before Pool, which runs the pooling itself. It arrives in the pause
  // for factor 2, the first to qualify.
  fake_.console.RaiseSignalAtNextWait(15);
  Pool(7, kKestrel, {30, 3, 20, 4, 25, 2, 16}, {3, 0.25f, 2, 0.5f, 2.5f, 0.75f, 1.6f}, -0.5f);
  EXPECT_EQ(kExitSignal + 15, s_->stop.status);
  EXPECT_FALSE(s_->POOLED);
  // Empty texts show that the pause comes before the factor's line is written to the console or
  // file 8.
  EXPECT_EQ("", fake_.console.transcript());
  EXPECT_EQ("", sinks_[8].text);
}

}  // namespace

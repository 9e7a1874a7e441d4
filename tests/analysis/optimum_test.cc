// Tests of the optimum: levels and marks, OPTCODE, the optimum lines of
// files 9 and 7, the prediction error and the graph scale.
#include "analysis/optimum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/analysis/analysis_test_support.h"

namespace {

class ChooseOptimumTest : public analysis_test::StageTest {
 protected:
  // What pooling leaves: OVMEAN 10, the level means of every factor, the
  // pooled factors at OVMEAN with OPTLEV 0, MEANSQERR and SEFACT.
  void Prepare(int nf, const ProgramVariant& variant,
               const std::vector<std::array<float, 2>>& means, const std::vector<int>& pooled,
               float meansqerr, bool nograph) {
    Start(nf, variant);
    AnalysisSession& s = *s_;
    s.OVMEAN = 10;
    s.NACTIVE = nf;
    for (int k = 1; k <= nf; ++k) {
      const auto& m = means[static_cast<std::size_t>(k - 1)];
      s.MEANFACT[k] = {10, m[0], m[1], 0};
      s.SEFACT[k] = static_cast<float>(std::sqrt(meansqerr / 4.0));
    }
    for (const int k : pooled) {
      s.POOLFLAG[k] = true;
      s.MEANFACT[k] = {10, 10, 10, 10};
      --s.NACTIVE;
    }
    s.POOLED = !pooled.empty();
    s.MEANSQERR = meansqerr;
    s.NOGRAPH = nograph;
  }

  // The lines of file 9 from the first optimum line on (the rows of Table
  // 4.9 come before them).
  std::vector<std::string> OptimumLinesOfFile9() const {
    const std::vector<std::string> lines = Lines(9);
    const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.rfind("     OPTIMUM  LEVELS  --->  ", 0) == 0;
    });
    return {first, lines.end()};
  }
};

const std::string kAsterisks = " " + std::string(87, '*');

TEST_F(ChooseOptimumTest, TiesGoToLevelOneAndAPooledFactorShowsLevelZero) {
  Prepare(7, kKestrel, {{10, 10}, {9, 11}, {0, 0}, {11, 9}, {10.5f, 9.5f}, {9.5f, 10.5f}, {12, 9}},
          {3}, 1, false);
  ChooseOptimum(*s_);
  const AnalysisSession& s = *s_;
  const int optlev[] = {0, 1, 2, 0, 1, 1, 2, 1};
  for (int k = 1; k <= 7; ++k) {
    EXPECT_EQ(optlev[k], s.OPTLEV[k]) << "factor " << k;
    for (int l = 1; l <= 2; ++l) {
      const bool marked = k != 3 && l == optlev[k];
      EXPECT_EQ(marked ? "*" : " ", s.OPTMARK[k][l]) << k << "," << l;
    }
  }
  EXPECT_EQ("A1 B2 C0 D1 E1 F2 G1 ", s.OPTCODE);
  EXPECT_EQ(15, s.OPTSN);  // 10 + 0 + 1 + 0 + 1 + 0.5 + 0.5 + 2
  // Six unpooled factors: 1/NEFF = 1/8 + 6 (1/4 - 1/8) = 7/8.
  EXPECT_FLOAT_EQ(8.0f / 7, s.NEFF);
  EXPECT_EQ(static_cast<float>(2 * std::sqrt(1.125)), s.PREDERR);
  EXPECT_FLOAT_EQ(static_cast<float>(std::pow(10.0, s.PREDERR / 20.0)), s.PREDRATIO);
  EXPECT_FALSE(s.stop.stopped());

  const std::string prediction = " STANDARD DEVIATION OF PREDICTION ERROR = + -  2.121 (dB)";
  ExpectLines({"     OPTIMUM  LEVELS  --->  A 1 B 2 C 0 D 1 E 1 F 2 G 1 ",
               std::string(45, ' ') + " ===> 0 LEVEL INDICATES POOLED FACTOR",
               "     OPTIMUM S/N RATIO = 15  (dB)^2", prediction, " "},
              OptimumLinesOfFile9());
  ExpectLines(
      {"", "", "", kAsterisks, "     OPTIMUM  LEVELS  --->   A 1 B 2 C 0 D 1 E 1 F 2 G 1 ",
       std::string(49, ' ') + " 0 LEVEL INDICATES POOLED FACTOR", kAsterisks, "", "", prediction,
       std::string(42, ' ') + std::string(15, '*'), " ", "  MAXFACT = 12.5    MINFACT = 7.5 "},
      Lines(7));
  ExpectLines({prediction, "  MAXFACT = 12.5    MINFACT = 7.5 "}, ConsoleLines());
  EXPECT_EQ(std::vector<int>{2}, fake_.console.pauses());
}

TEST_F(ChooseOptimumTest, NoPoolingLeavesAnEmptyLineInFile9ButTheNoteInFile7) {
  Prepare(4, kHarrier, {{9, 11}, {11, 9}, {9, 11}, {11, 9}}, {}, 0, true);
  ChooseOptimum(*s_);
  EXPECT_EQ("A2 B1 C2 D1 ", s_->OPTCODE);
  EXPECT_EQ(14, s_->OPTSN);
  const std::vector<std::string> file9 = OptimumLinesOfFile9();
  ASSERT_GE(file9.size(), 3u);
  EXPECT_EQ("     OPTIMUM  LEVELS  --->  A 2 B 1 C 2 D 1 ", file9[0]);
  EXPECT_EQ("", file9[1]);
  EXPECT_EQ("     OPTIMUM S/N RATIO = 14  (dB)^2", file9[2]);
  const std::vector<std::string> file7 = Lines(7);
  EXPECT_NE(file7.end(), std::find(file7.begin(), file7.end(),
                                   std::string(49, ' ') + " 0 LEVEL INDICATES POOLED FACTOR"));
  // MEANSQERR 0: no prediction error, a ratio of 1. Without a graph there
  // is no scale line and no pause.
  EXPECT_EQ(0, s_->PREDERR);
  EXPECT_EQ(1, s_->PREDRATIO);
  ExpectLines({" STANDARD DEVIATION OF PREDICTION ERROR = + -  0     (dB)"}, ConsoleLines());
  EXPECT_TRUE(fake_.console.pauses().empty());
}

TEST_F(ChooseOptimumTest, EffectiveReplicationsFollowTheUnpooledFactors) {
  struct Case {
    int nf;
    std::vector<int> pooled;
    float neff;
    double v_per_meansqerr;  // 1/NEFF + 1/CONFREPS
  };
  const Case kCases[] = {
      {7, {}, 1, 1.25},                   // NACTIVE 7
      {6, {2, 5}, 1.6f, 5.0 / 8 + 0.25},  // NACTIVE 4
      {4, {1, 2, 3, 4}, 8, 0.375},        // NACTIVE 0
  };
  for (const Case& c : kCases) {
    const std::vector<std::array<float, 2>> means(static_cast<std::size_t>(c.nf), {9, 11});
    Prepare(c.nf, c.nf >= 6 ? kKestrel : kHarrier, means, c.pooled, 4, true);
    ChooseOptimum(*s_);
    EXPECT_FLOAT_EQ(c.neff, s_->NEFF) << "NF " << c.nf;
    EXPECT_FLOAT_EQ(static_cast<float>(2 * std::sqrt(c.v_per_meansqerr * 4)), s_->PREDERR)
        << "NF " << c.nf;
    if (c.pooled.size() == static_cast<std::size_t>(c.nf)) {
      EXPECT_EQ(s_->OVMEAN, s_->OPTSN);
      EXPECT_EQ("A0 B0 C0 D0 ", s_->OPTCODE);
    }
  }
}

TEST_F(ChooseOptimumTest, GraphScaleIsMadeSymmetricAboutOvmean) {
  struct Case {
    std::array<float, 2> last;  // the level means of the last factor
    float maxfact;
    float minfact;
  };
  // Every SEFACT is 0.5; the other factors lie within 9 .. 11.
  const Case kCases[] = {
      {{12, 9}, 12.5f, 7.5f},  // the upper side is wider: MINFACT moves
      {{12, 6}, 14.5f, 5.5f},  // the lower side is wider: MAXFACT moves
      {{9, 11}, 11.5f, 8.5f},  // already symmetric
  };
  for (const Case& c : kCases) {
    Prepare(4, kHarrier, {{9, 11}, {11, 9}, {10, 10}, c.last}, {}, 1, false);
    ChooseOptimum(*s_);
    EXPECT_EQ(c.maxfact, s_->MAXFACT) << c.last[0] << "," << c.last[1];
    EXPECT_EQ(c.minfact, s_->MINFACT) << c.last[0] << "," << c.last[1];
  }
}

}  // namespace

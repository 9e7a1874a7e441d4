// Tests of the two-step optimisation (analysis/two_step).
#include "analysis/two_step.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "tests/analysis/analysis_test_support.h"

namespace {

using analysis_test::StageTest;

// The sample SAMPLA's runs as the session holds them (floats): slope, error
// variance, and the values of both analyses.
constexpr std::array<float, 9> kBeta = {0,          2.4344573f, 2.4356303f, 2.5144768f, 2.404148f,
                                        2.4823108f, 2.498398f,  2.5006034f, 2.3954446f};
constexpr std::array<float, 9> kErrvar = {0,
                                          0.0075466502f,
                                          0.008903168f,
                                          0.007644226f,
                                          0.009529107f,
                                          0.010684854f,
                                          0.007706459f,
                                          0.012970081f,
                                          0.013490691f};
constexpr std::array<float, 9> kSn = {0,          28.9505f,   28.236782f, 29.175617f, 27.828703f,
                                      27.609436f, 29.084684f, 26.83147f,  26.28738f};
constexpr std::array<float, 9> kSensitivity = {0,           7.72804308f, 7.73222733f,
                                               8.00895214f, 7.61922455f, 7.89712286f,
                                               7.95323277f, 7.96089649f, 7.58772278f};

// Figures of R on these runs: tapply() level means of the sensitivity,
// aov() sums of squares, and the predictions at the two-step settings.
constexpr double kRSensitivityMeans[7][2] = {
    {7.77211177349091, 7.84974372386932}, {7.82765650749207, 7.79419898986816},
    {7.7522224187851, 7.86963307857513},  {7.89875364303589, 7.72310185432434},
    {7.8194876909256, 7.80236780643463},  {7.7080283164978, 7.91382718086243},
    {7.81534922122955, 7.80650627613068}};
constexpr double kRSensitivitySquares[7] = {0.0120534394391,  0.00223881097111,  0.0275705260647,
                                            0.0617071017551,  0.000586180889968, 0.0847063451475,
                                            0.000156395356043};

class TwoStepTest : public StageTest {
 protected:
  // The sample's runs under |choice|, NOM all 1 when |nominal|.
  TwoStepFigures Sample(Analysis choice, bool nominal, double target) {
    AnalysisSession& s = *s_;
    s.SNCHOICE = choice;
    for (int i = 1; i <= kRuns; ++i) {
      s.BETAVALUE[i] = kBeta[i];
      s.ERRVAR[i] = kErrvar[i];
      s.SNTCVALUE[i] = choice == Analysis::kSnRatio ? kSn[i] : kSensitivity[i];
    }
    for (int k = 1; k <= s.NF; ++k) s.NOM[k] = 1;
    return TwoStepOf(s, nominal, target);
  }
};

TEST(ResponseTableTest, MeansDeltasAndRanksWithTiesInFactorOrder) {
  // The worked example of the analysis of variance: Deltas 1, 1, 3, 1.
  const std::array<double, 9> values = {0, 11, 12, 15, 16, 16, 15, 16, 11};
  const std::vector<ResponseRow> rows = ResponseTable(values, 4);
  ASSERT_EQ(4u, rows.size());
  const double means[4][2] = {{13.5, 14.5}, {13.5, 14.5}, {12.5, 15.5}, {14.5, 13.5}};
  const int ranks[4] = {2, 3, 1, 4};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(means[k][0], rows[k].mean[0]) << k;
    EXPECT_EQ(means[k][1], rows[k].mean[1]) << k;
    EXPECT_EQ(std::fabs(means[k][1] - means[k][0]), rows[k].delta) << k;
    EXPECT_EQ(ranks[k], rows[k].rank) << k;
  }
}

TEST(ResponseTableTest, RolesAndTheAdjustmentFactor) {
  EXPECT_EQ(FactorRole::kBoth, RoleOf(true, true));
  EXPECT_EQ(FactorRole::kSn, RoleOf(true, false));
  EXPECT_EQ(FactorRole::kAdjustment, RoleOf(false, true));
  EXPECT_EQ(FactorRole::kNeither, RoleOf(false, false));

  using R = FactorRole;
  const auto row = [](double delta) { return ResponseRow{{0, delta}, delta, 0}; };
  struct Case {
    std::vector<R> roles;
    std::vector<double> sn_delta, sensitivity_delta;
    int factor;
  };
  const Case kCases[] = {
      // The adjustment factor with the largest sensitivity Delta, a both
      // factor with a larger one notwithstanding; ties in factor order.
      {{R::kAdjustment, R::kAdjustment, R::kBoth}, {1, 1, 1}, {0.1, 0.3, 0.5}, 2},
      {{R::kAdjustment, R::kSn, R::kAdjustment}, {1, 1, 1}, {0.3, 0.9, 0.3}, 1},
      // None: the both factor with the least S/N Delta per dB of
      // sensitivity Delta, a sensitivity Delta of 0 left out.
      {{R::kBoth, R::kBoth, R::kBoth}, {1, 0.1, 0}, {0.5, 0.1, 0}, 2},
      {{R::kBoth, R::kBoth, R::kSn}, {0.4, 0.2, 0}, {0.2, 0.1, 5}, 1},
      {{R::kSn, R::kNeither, R::kBoth}, {1, 1, 1}, {1, 1, 0}, 0},
  };
  for (const Case& c : kCases) {
    std::vector<ResponseRow> sn;
    std::vector<ResponseRow> sensitivity;
    for (std::size_t k = 0; k < c.roles.size(); ++k) {
      sn.push_back(row(c.sn_delta[k]));
      sensitivity.push_back(row(c.sensitivity_delta[k]));
    }
    EXPECT_EQ(c.factor, AdjustmentFactor(c.roles, sn, sensitivity)) << "case " << &c - kCases;
  }
}

TEST_F(TwoStepTest, SampleAgreesWithR) {
  const TwoStepFigures t = Sample(Analysis::kSnRatio, true, 2.5);
  ASSERT_TRUE(t.formed) << t.failure;
  for (int k = 0; k < 7; ++k) {
    for (int l = 0; l < 2; ++l) {
      EXPECT_NEAR(kRSensitivityMeans[k][l], t.sensitivity_db[k].mean[l], 1e-9 * 8) << k;
    }
    // The session's sums are single precision, from level means rounded
    // to float (within 1e-6 of the values' size).
    EXPECT_NEAR(kRSensitivitySquares[k], t.sensitivity.FACTSQ[k + 1], 2e-6) << k;
  }
  const std::vector<FactorRole> roles = {
      FactorRole::kBoth, FactorRole::kSn,   FactorRole::kBoth,   FactorRole::kAdjustment,
      FactorRole::kSn,   FactorRole::kBoth, FactorRole::kNeither};
  EXPECT_EQ(roles, t.roles);
  ASSERT_TRUE(t.has_settings && t.has_adjustment);
  EXPECT_EQ((std::array<int, 8>{0, 1, 1, 2, 1, 1, 2, 1}), t.settings);
  const Adjustment& a = t.adjustment;
  EXPECT_EQ(4, a.factor);
  EXPECT_NEAR(8.02154243, a.sensitivity_db[0], 5e-5);
  EXPECT_NEAR(7.84589064, a.sensitivity_db[1], 5e-5);
  EXPECT_NEAR(2.51812405, a.beta[0], 2e-5);
  EXPECT_NEAR(2.46771234, a.beta[1], 2e-5);
  EXPECT_EQ(1, a.level);
  EXPECT_TRUE(a.has_fraction);
  EXPECT_NEAR(0.357196798, a.fraction, 5e-5 / 0.1757);
  EXPECT_EQ(0, a.sn_cost_db);
  EXPECT_NEAR(30.1472588, t.predicted_sn_db, 5e-5);
  EXPECT_NEAR(8.02154243, t.predicted_sensitivity_db, 5e-5);
  // The S/N analysis is the session's own: its optimum and prediction
  // error as the session's JSON results give them.
  EXPECT_EQ(30.147274f, t.sn.OPTSN);
  EXPECT_EQ(0.8959229f, t.sn.PREDERR);
}

TEST_F(TwoStepTest, TheSameWhicheverAnalysisTheSessionChose) {
  const TwoStepFigures sn = Sample(Analysis::kSnRatio, true, 2.5);
  const TwoStepFigures beta = Sample(Analysis::kBeta, true, 2.5);
  ASSERT_TRUE(sn.formed && beta.formed);
  EXPECT_EQ(sn.sn.values, beta.sn.values);
  EXPECT_EQ(sn.sensitivity.values, beta.sensitivity.values);
  EXPECT_EQ(sn.roles, beta.roles);
  EXPECT_EQ(sn.settings, beta.settings);
  EXPECT_EQ(sn.predicted_sn_db, beta.predicted_sn_db);
  EXPECT_EQ(sn.adjustment.fraction, beta.adjustment.fraction);
}

TEST_F(TwoStepTest, TargetsOutsideTheLevelsTakeTheNearerOne) {
  struct Case {
    double target;
    int level;
    double distance_beta, distance_db;
  };
  // Beta 2.51812405 at D1 and 2.46771234 at D2 (R).
  const Case kCases[] = {{2.4, 2, 2.4 - 2.46771234, 20 * std::log10(2.46771234 / 2.4)},
                         {2.6, 1, 2.6 - 2.51812405, 20 * std::log10(2.51812405 / 2.6)}};
  for (const Case& c : kCases) {
    const TwoStepFigures t = Sample(Analysis::kSnRatio, true, c.target);
    ASSERT_TRUE(t.has_adjustment) << c.target;
    EXPECT_EQ(c.level, t.adjustment.level) << c.target;
    EXPECT_FALSE(t.adjustment.has_fraction) << c.target;
    EXPECT_NEAR(c.distance_beta, t.adjustment.distance_beta, 2e-5) << c.target;
    EXPECT_NEAR(c.distance_db, t.adjustment.distance_db, 5e-5) << c.target;
    EXPECT_EQ(c.level, t.settings[4]) << c.target;
  }
}

TEST_F(TwoStepTest, WithoutATargetOrTheNominalSettings) {
  // No target: the adjustment factor and a factor of neither analysis
  // stay at their nominal settings, an S/N factor goes to its optimum.
  TwoStepFigures t = Sample(Analysis::kSnRatio, true, 0);
  EXPECT_TRUE(t.has_settings);
  EXPECT_FALSE(t.has_adjustment);
  EXPECT_EQ("", t.adjustment_note);
  s_->NOM[2] = 2;
  s_->NOM[4] = 2;
  s_->NOM[7] = 0;
  t = TwoStepOf(*s_, true, 0);
  EXPECT_EQ((std::array<int, 8>{0, 1, 1, 2, 2, 1, 2, 0}), t.settings);
  // No nominal settings: none, and nothing to adjust.
  t = Sample(Analysis::kSnRatio, false, 2.5);
  EXPECT_TRUE(t.formed);
  EXPECT_FALSE(t.has_settings);
  EXPECT_NE("", t.settings_note);
  EXPECT_FALSE(t.has_adjustment);
  EXPECT_NE("", t.adjustment_note);
}

TEST_F(TwoStepTest, AnAnalysisThatCannotBeFormedSaysWhy) {
  // Under the beta choice a run may lie on its line: no S/N ratio.
  Sample(Analysis::kBeta, true, 2.5);
  s_->ERRVAR[3] = 0;
  const TwoStepFigures t = TwoStepOf(*s_, true, 2.5);
  EXPECT_FALSE(t.formed);
  EXPECT_NE(std::string::npos, t.failure.find("S/N")) << t.failure;
  EXPECT_NE(std::string::npos, t.failure.find("RUN 3")) << t.failure;
}

}  // namespace

// Tests of the inference on the run values: the column contrasts, Lenth's
// method and its strict cut, the quantiles, the corrected forms and the
// noise decomposition, against figures R gives (qt, qf, qnorm, lm).
#include "analysis/inference.h"

#include <gtest/gtest.h>

#include <cmath>

#include "design/arrays.h"

namespace {

constexpr double kRelative = 1e-9;

void ExpectClose(double expected, double actual, const char* what) {
  EXPECT_NEAR(expected, actual, kRelative * std::fabs(expected) + 1e-12) << what;
}

TEST(InferenceTest, ContrastOfEachColumnIsItsLevelMeansDifference) {
  for (int column = 1; column <= 7; ++column) {
    std::array<double, 8> values{};
    for (int i = 1; i <= 8; ++i)
      values[static_cast<std::size_t>(i - 1)] = L8[i][column] == 2 ? 12 : 10;
    const std::array<double, 7> c = ColumnContrasts(values);
    for (int k = 1; k <= 7; ++k) {
      EXPECT_DOUBLE_EQ(k == column ? 2.0 : 0.0, c[static_cast<std::size_t>(k - 1)])
          << "effect in column " << column << ", contrast of column " << k;
    }
  }
}

TEST(InferenceTest, LenthAgainstR) {
  // R: a <- abs(c(1, -2, 3, 0.5, -0.4, 10, 0.2)); s0 <- 1.5 * median(a);
  // pse <- 1.5 * median(a[a < 2.5 * s0]); qt(0.975, 7/3) * pse; ...
  const LenthAnalysis a = Lenth({1, -2, 3, 0.5, -0.4, 10, 0.2});
  ASSERT_TRUE(a.known);
  ExpectClose(1.5, a.s0, "s0");
  ExpectClose(1.125, a.pse, "pse");
  ExpectClose(4.2346384560929069, a.me, "me");
  ExpectClose(10.134345503188117, a.sme, "sme");
  // Only 10 is above ME, and it is not above SME.
  for (std::size_t c = 0; c < 7; ++c) {
    EXPECT_EQ(c == 5 ? Activity::kPossiblyActive : Activity::kInactive, a.activity[c]) << c;
  }
}

TEST(InferenceTest, LenthClassesAndItsStrictCut) {
  // s0 = 1.5 and |c| = 2.5 s0 = 3.75 stays out of the PSE's median: the
  // median of {0.2, 0.2, 0.2, 1} is 0.2, where all seven would give 1.
  const LenthAnalysis cut = Lenth({0.2, -0.2, 0.2, 1, 3.75, -3.75, 3.75});
  ASSERT_TRUE(cut.known);
  ExpectClose(0.3, cut.pse, "pse at the cut");
  // ME = 3.764 * 0.3 = 1.13 and SME = 9.008 * 0.3 = 2.70.
  EXPECT_EQ(Activity::kActive, cut.activity[4]);
  EXPECT_EQ(Activity::kInactive, cut.activity[3]);
  EXPECT_FALSE(Lenth({0, 0, 0, 0, 1, 2, 3}).known);  // median |c| is 0
}

TEST(InferenceTest, QuantilesAgainstR) {
  ExpectClose(3.764123072082584, StudentTQuantile(0.975, 7.0 / 3), "qt(0.975, 7/3)");
  ExpectClose(10.127964486013923, FQuantile(0.95, 1, 3), "qf(0.95, 1, 3)");
  EXPECT_TRUE(std::isnan(FQuantile(0.95, 1, 0)));
  const double kScores[] = {0.089642351075762516, 0.27188000539926072, 0.46370775145717896,
                            0.67448975019608171,  0.92082297636837862, 1.2418667918433202,
                            1.8027430907391906};
  const std::vector<double> scores = HalfNormalScores(7);
  ASSERT_EQ(7u, scores.size());
  for (std::size_t i = 0; i < scores.size(); ++i) ExpectClose(kScores[i], scores[i], "qnorm");
  const IntervalHalfWidths w = TextbookHalfWidths(0.5, 3, 2);
  ExpectClose(std::sqrt(10.127964486013923 * 0.25), w.mean, "mean");
  ExpectClose(std::sqrt(10.127964486013923 * 0.5 * 1.5), w.one_run, "one run");
}

TEST(InferenceTest, CorrectedFormsAndNoiseDecompositionAgainstR) {
  // R: M <- rep(1:3, each = 2); y <- c(1.1, 0.9, 2.3, 1.8, 3.2, 2.7);
  // anova(lm(y ~ 0 + M)), anova(lm(y ~ 0 + M:factor(rep(1:2, 3)))).
  const std::vector<double> m = {1, 1, 2, 2, 3, 3};
  const std::vector<double> y = {1.1, 0.9, 2.3, 1.8, 3.2, 2.7};
  const std::optional<CorrectedForms> forms = CorrectRun(m, y, 0.05);
  ASSERT_TRUE(forms);
  ExpectClose(12.97140541120061, forms->sn_db, "corrected S/N");
  ExpectClose(-0.038894545439201102, forms->sensitivity_db, "corrected sensitivity");
  EXPECT_FALSE(CorrectRun(m, y, 0));      // Ve is 0
  EXPECT_FALSE(CorrectRun(m, y, 27.81));  // Sbeta 27.80 is not above Ve

  const NoiseDecomposition d = DecomposeByNoise(m, y, {0, 1, 0, 1, 0, 1});
  ExpectClose(28.08, d.s_t, "S_T");
  ExpectClose(27.800357142857141, d.s_beta, "Sbeta");
  ExpectClose(0.26035714285714917, d.s_n_beta, "S_Nxbeta");
  ExpectClose(0.019285714285714191, d.s_e, "S_e");
  EXPECT_EQ(2, d.present);
  ASSERT_EQ(2u, d.beta.size());
  ExpectClose(1.092857142857143, *d.beta[0], "beta 1");
  ExpectClose(0.9, *d.beta[1], "beta 2");
  // A condition whose signal levels are all 0 has no slope.
  const NoiseDecomposition zero = DecomposeByNoise({0, 1}, {0.5, 1}, {0, 1});
  EXPECT_FALSE(zero.beta[0]);
  ExpectClose(1, *zero.beta[1], "beta of the other");
}

TEST(InferenceTest, LargestSpanTakesTheFirstOnATie) {
  using V = std::vector<std::optional<double>>;
  EXPECT_EQ(1, LargestSpan({V{1, 2}, V{0, 3}, V{std::nullopt, 5}}));
  EXPECT_EQ(0, LargestSpan({V{1, 3}, V{4, 6}}));
  EXPECT_EQ(-1, LargestSpan({V{std::nullopt}, V{}}));
}

}  // namespace

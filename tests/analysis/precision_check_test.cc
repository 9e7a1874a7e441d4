// Tests of the check of a run's error variance against the fit in double
// precision: the fit itself on a case worked by hand, the threshold, the
// runs whose readings lie 10^3 to 3·10^7 times their scatter, and a whole
// session whose run lies past it, warned of in the result files alone.
#include "analysis/precision_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/reduce_runs.h"
#include "tests/support/option_session.h"

namespace {

// Readings beta·M·(1 + d/ratio) at the levels |levels|, four to a level,
// with the scatter d = ±1, ±0.5 turning by a place from level to level.
std::vector<float> Readings(const std::vector<float>& levels, double ratio) {
  const double d[4] = {1, -1, 0.5, -0.5};
  std::vector<float> readings;
  for (std::size_t j = 0; j < levels.size(); ++j) {
    for (std::size_t r = 0; r < 4; ++r) {
      readings.push_back(static_cast<float>(2405.1234 * levels[j] * (1 + d[(r + j) % 4] / ratio)));
    }
  }
  return readings;
}

TEST(PrecisionCheckTest, DoubleFitAndThreshold) {
  // K = 1, M = 1, readings 1 and 3: slope 2, residuals -1 and 1, SSE 2 over 1.
  EXPECT_DOUBLE_EQ(2, DoubleErrorVariance(std::vector<float>{1, 3}, std::vector<float>{1}));
  // K = 2, M = (1, 2), readings 1 and 5: slope 2.2, SSE 1.8 over 1.
  EXPECT_NEAR(1.8, DoubleErrorVariance(std::vector<float>{1, 5}, std::vector<float>{1, 2}), 1e-12);
  EXPECT_EQ(0, DoubleErrorVariance(std::vector<float>{1}, std::vector<float>{1}));
  EXPECT_EQ(0, DoubleErrorVariance(std::vector<float>{1, 2, 3}, std::vector<float>{1, 2}));
  EXPECT_EQ(0, DoubleErrorVariance(std::vector<float>{1, 2}, std::vector<float>{0, 0}));
  struct Lost {
    float single;
    double exact;
    bool lost;
  };
  const Lost kCases[] = {{1.0f, 1.0, false}, {1.005f, 1.0, false}, {0.995f, 1.0, false},
                         {1.02f, 1.0, true}, {0.98f, 1.0, true},   {0, 0, false},
                         {1e-30f, 0, true},  {0, 1e-30, true}};
  for (const Lost& c : kCases) {
    EXPECT_EQ(c.lost, ErrorVarianceLost(c.single, c.exact)) << c.single << " " << c.exact;
  }
}

TEST(PrecisionCheckTest, RunsPastTheDigitsOfAFloatAreFound) {
  struct Scatter {
    double ratio;  // readings to their scatter
    bool lost;
  };
  const std::vector<float> levels = {1.37f, 2.91f, 4.13f};
  for (const Scatter& c : {Scatter{1e3, false}, Scatter{1e5, false}, Scatter{1e6, false},
                           Scatter{3e6, true}, Scatter{1e7, true}, Scatter{3e7, true}}) {
    const std::vector<float> readings = Readings(levels, c.ratio);
    RunReduction run;
    std::string err;
    ASSERT_TRUE(ReduceRun(readings, levels, Analysis::kSnRatio, &run, &err)) << err;
    EXPECT_EQ(c.lost, ErrorVarianceLost(run.ERRVAR, DoubleErrorVariance(readings, levels)))
        << c.ratio;
  }
  EXPECT_EQ(
      " WARNING -- EXPT NO. 3: ITS READINGS' SCATTER LIES BELOW THE DIGITS SINGLE PRECISION "
      "KEEPS; ERRVAR 5.165217E-07 IN SINGLE PRECISION, 3.730600E-07 IN DOUBLE ",
      LostPrecisionLine(3, 5.165217e-07f, 3.7306e-07));
}

// The sample with run 1's readings 10^7 times their scatter, written to 9
// digits: the result files carry the run's warning, the console does not.
TEST(PrecisionCheckTest, SessionWarnsInTheResultFilesAlone) {
  std::map<std::string, std::string> inputs = GoldenInputs("k7_plating_l4_graph");
  std::string& dat = inputs["SAMPLA.DAT"];
  const std::vector<float> readings = Readings({1, 2, 3}, 1e7);
  std::string run1;
  for (std::size_t i = 0; i < readings.size(); ++i) {
    char item[32];
    std::snprintf(item, sizeof item, "%.9g", static_cast<double>(readings[i]));
    run1 += item + std::string(i % 4 == 3 ? "\n" : ",");
  }
  // The readings start after the fifth line (title, unit, K, levels, R).
  std::size_t start = 0;
  for (int line = 0; line < 5; ++line) start = dat.find('\n', start) + 1;
  std::size_t end = start;
  for (int line = 0; line < 3; ++line) end = dat.find('\n', end) + 1;
  dat.replace(start, end - start, run1);
  const std::vector<std::string> answers = {"0", "", "", "3", "1,1,1,1,1,1,1", "0,0,0,0,0,0,0", ""};
  const OptionRun run =
      RunWithOptions(kKestrel, {2001, 3, 15, 14, 5, 30}, inputs, answers, {true, true, true});
  const std::string json = run.fake->files.Get("SAMPLALR.JSON");
  const std::string html = run.fake->files.Get("SAMPLALR.HTML");
  const std::string svg = run.fake->files.Get("SAMPLALG.SVG");
  const std::size_t warning = json.find(
      "\"stage\": \"reduce-runs\",\n      \"lines\": [\" WARNING -- EXPT NO. 1: ITS READINGS' "
      "SCATTER");
  EXPECT_NE(std::string::npos, warning) << json.substr(0, 1500);
  EXPECT_EQ(std::string::npos, json.find("EXPT NO. 2:"));
  EXPECT_NE(std::string::npos, json.find("IN SINGLE PRECISION, ", warning));
  EXPECT_NE(std::string::npos, html.find("WARNING -- EXPT NO. 1: ITS READINGS&apos; SCATTER"));
  EXPECT_NE(std::string::npos, svg.find("WARNING -- EXPT NO. 1:"));
  EXPECT_EQ(std::string::npos, run.fake->console.transcript().find("PRECISION"));
}

}  // namespace

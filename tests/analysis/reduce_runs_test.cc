// Tests of the per-run reduction: slope, error variance and analysed value
// of a run, the echo of the readings in file 7, and the degenerate runs.
#include "analysis/reduce_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "input/items.h"
#include "tests/analysis/analysis_test_support.h"

namespace {

constexpr Analysis kSn = Analysis::kSnRatio;
constexpr Analysis kBeta = Analysis::kBeta;

RunReduction Reduce(std::vector<float> readings, std::vector<float> levels, Analysis snchoice) {
  RunReduction run;
  std::string err;
  EXPECT_TRUE(ReduceRun(readings, levels, snchoice, &run, &err)) << err;
  return run;
}

TEST(ReduceRunTest, WorkedExamples) {
  // K = 2, R = 1, M = (1, 2), readings 1 and 5.
  const RunReduction a3 = Reduce({1, 5}, {1, 2}, kSn);
  EXPECT_EQ(2.2f, a3.BETAVALUE);
  EXPECT_FLOAT_EQ(1.8f, a3.ERRVAR);  // SSE 1.8 over n - 1 = 1, not K - 1 or R - 1
  EXPECT_NEAR(4.2957, a3.SNTCVALUE, 5e-5);
  EXPECT_NEAR(6.8485, Reduce({1, 5}, {1, 2}, kBeta).SNTCVALUE, 5e-5);

  // K = 3, R = 2, M = (1, 2, 3).
  const RunReduction b3 = Reduce({1.1f, 0.9f, 2.2f, 1.8f, 3.3f, 2.7f}, {1, 2, 3}, kSn);
  EXPECT_FLOAT_EQ(1, b3.BETAVALUE);
  EXPECT_FLOAT_EQ(0.056f, b3.ERRVAR);
  EXPECT_NEAR(12.518, b3.SNTCVALUE, 5e-4);
  EXPECT_NEAR(0, Reduce({1.1f, 0.9f, 2.2f, 1.8f, 3.3f, 2.7f}, {1, 2, 3}, kBeta).SNTCVALUE, 1e-5);
}

TEST(ReduceRunTest, OnlyTheSquareOfTheSlopeAndTheReadingOrderCount) {
  // A negative slope gives the value of the positive one.
  EXPECT_EQ(Reduce({1, 5}, {1, 2}, kSn).SNTCVALUE, Reduce({-1, -5}, {1, 2}, kSn).SNTCVALUE);
  // Same slope (SYM 11), other scatter: equal under choice 4 only.
  EXPECT_EQ(Reduce({1, 5}, {1, 2}, kBeta).SNTCVALUE,
            Reduce({1.5f, 4.75f}, {1, 2}, kBeta).SNTCVALUE);
  EXPECT_NE(Reduce({1, 5}, {1, 2}, kSn).SNTCVALUE, Reduce({1.5f, 4.75f}, {1, 2}, kSn).SNTCVALUE);
  // The readings belong to their signal levels in file order.
  EXPECT_NE(Reduce({1, 5}, {1, 2}, kSn).SNTCVALUE, Reduce({5, 1}, {1, 2}, kSn).SNTCVALUE);
}

TEST(ReduceRunTest, DegenerateRunsNameTheCause) {
  struct Case {
    std::vector<float> readings;
    std::vector<float> levels;
    Analysis snchoice;
    const char* cause;
  };
  const Case kCases[] = {
      {{1, 2}, {0, 0}, kSn, "SIGNAL LEVELS ARE ALL 0"},
      {{1, 2}, {0, 0}, kBeta, "SIGNAL LEVELS ARE ALL 0"},
      {{3}, {1}, kBeta, "SINGLE READING"},
      {{1, -1}, {1, 1}, kBeta, "SLOPE IS 0"},
      {{2, 4}, {1, 2}, kSn, "ERROR VARIANCE IS 0"},
      {{3e38f, 3e38f}, {1, 1}, kSn, "NOT FINITE"},
  };
  for (const Case& c : kCases) {
    RunReduction run;
    std::string err;
    EXPECT_FALSE(ReduceRun(c.readings, c.levels, c.snchoice, &run, &err)) << c.cause;
    EXPECT_NE(std::string::npos, err.find(c.cause)) << err;
  }
  // Readings on the line are no problem for beta alone: 10 log10(2^2).
  EXPECT_NEAR(6.0206, Reduce({2, 4}, {1, 2}, kBeta).SNTCVALUE, 5e-5);
}

class ReduceRunsTest : public analysis_test::StageTest {
 protected:
  // K = 2 signal levels 1 and 2, one reading each, from a data file that
  // holds |readings|.
  void ReduceFrom(const std::string& readings, Analysis snchoice) {
    AnalysisSession& s = *s_;
    s.SNCHOICE = snchoice;
    s.K = 2;
    s.R = 1;
    s.RMAX = 300;
    s.M[1] = 1;
    s.M[2] = 2;
    s.SizeReadings();
    s.data_file = std::make_unique<ItemReader>("RUNS.DAT", readings);
    ReduceRuns(s);
  }
};

TEST_F(ReduceRunsTest, EchoesEveryReadingAndWritesEveryRunsValue) {
  ReduceFrom("1,5\n1,5\n1,5\n1,5\n1,5\n1,5\n1,5\n1,5\n", kSn);
  const AnalysisSession& s = *s_;
  EXPECT_FALSE(s.stop.stopped()) << s.stop.message;
  EXPECT_EQ(5, s.TCVALUE(8, 2, 1));
  EXPECT_EQ(-1E15f, s.YMAX);
  EXPECT_EQ(1E15f, s.YMIN);
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(2.2f, s.BETAVALUE[i]);
    EXPECT_NEAR(4.2957, s.SNTCVALUE[i], 5e-5);
  }
  std::vector<std::string> expected;
  for (int i = 1; i <= 8; ++i) {
    const std::string run = std::to_string(i);
    expected.push_back(" TCVALUE( " + run + " , 1 , 1 )= 1   SIGNAL LEVEL = 1 ");
    expected.push_back(" TCVALUE( " + run + " , 2 , 1 )= 5   SIGNAL LEVEL = 2 ");
    expected.push_back(" ");
  }
  expected.push_back(" YMAX = -1E+15  , YMIN =  1E+15   AND  YIDEAL =  0 ");
  expected.push_back(" ");
  for (int i = 1; i <= 8; ++i) expected.push_back(" SNTCVALUE( " + std::to_string(i) + " )= 4.295");
  ExpectLines(expected, Lines(7));
  std::vector<std::string> console;
  for (int i = 1; i <= 8; ++i) console.push_back("EXPT NO. =  " + std::to_string(i) + " ");
  ExpectLines(console, ConsoleLines());
}

TEST_F(ReduceRunsTest, ADegenerateRunEndsTheProgramNamingTheRun) {
  // Run 3 lies exactly on a line through the origin: ERRVAR 0 under choice 3.
  ReduceFrom("1,5\n1,5\n2,4\n1,5\n1,5\n1,5\n1,5\n1,5\n", kSn);
  EXPECT_EQ(kExitError, s_->stop.status);
  EXPECT_EQ(0u, s_->stop.message.find("EXPT NO. 3: THE ERROR VARIANCE IS 0")) << s_->stop.message;
  const std::vector<std::string> lines = Lines(7);
  EXPECT_EQ(" SNTCVALUE( 2 )= 4.295", lines.back());
}

TEST_F(ReduceRunsTest, ADataFileThatEndsEarlyStopsAtOnce) {
  ReduceFrom("1,5\n1,5\n1,5\n1,5\n1,5\n", kSn);
  EXPECT_EQ(kExitError, s_->stop.status);
  EXPECT_NE("", s_->stop.message);
  EXPECT_EQ("EXPT NO. =  6 ", ConsoleLines().back());
  const std::vector<std::string> lines = Lines(7);
  EXPECT_EQ(lines.end(), std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
              return line.rfind(" YMAX", 0) == 0 || line.rfind(" SNTCVALUE", 0) == 0;
            }));
}

// Items after the last reading are counted in one console line, and the
// session goes on as before; empty items at the very end are no items.
TEST_F(ReduceRunsTest, ItemsAfterTheLastReadingGetOneWarningLine) {
  const std::string readings = "1,5\n1,5\n1,5\n1,5\n1,5\n1,5\n1,5\n1,5";
  // The line's text up to its count, which stands in the plain format, sign
  // blank included.
  const std::string warning = " WARNING -- ";
  struct Case {
    std::string tail;
    const char* count;  // the count the console line gives, or null for no line
  };
  const Case kCases[] = {
      {"", nullptr},
      {"\n", nullptr},
      {"\n\n\n,\n", nullptr},
      {",", nullptr},
      {",7\n", "1"},
      // "", "7", "", "", "8" (the blank line after it is not counted)
      {"\n,7,\n\n8\n\n", "5"},
  };
  for (const Case& c : kCases) {
    Start(7, kKestrel);
    const auto before = static_cast<std::ptrdiff_t>(ConsoleLines().size());
    ReduceFrom(readings + c.tail, kSn);
    EXPECT_FALSE(s_->stop.stopped()) << s_->stop.message;
    const std::vector<std::string> all = ConsoleLines();
    const std::vector<std::string> console(all.begin() + before, all.end());
    ASSERT_FALSE(console.empty());
    std::vector<std::string> warned;
    for (const std::string& line : console) {
      if (line.rfind(warning, 0) == 0) warned.push_back(line);
    }
    if (c.count == nullptr) {
      EXPECT_TRUE(warned.empty()) << c.tail;
      EXPECT_EQ("EXPT NO. =  8 ", console.back()) << c.tail;
      continue;
    }
    ASSERT_EQ(1u, warned.size()) << c.tail;
    EXPECT_EQ(warning + " " + c.count +
                  " MORE ITEMS IN RUNS.DAT AFTER THE LAST READING; CHECK FOR AN EXTRA OR A "
                  "MISSING READING ",
              console.back())
        << c.tail;
    for (const std::string& line : Lines(7)) EXPECT_EQ(std::string::npos, line.find(warning));
    EXPECT_NEAR(4.2957, s_->SNTCVALUE[8], 5e-5);
  }
}

}  // namespace

// Tests of Tables 4.4 and 4.5 (report/data_tables): the readings eight to a
// line with their column numbers, and the summary row of every run.
#include "report/data_tables.h"

#include <gtest/gtest.h>

#include "tests/report/table_test_support.h"

namespace {

using table_test::At;
using table_test::Bar;

// Bar's count is the width between the bars: three margin characters, 79 dashes and the closing
// bar put that bar in column 83, where the number lines and the short reading lines end too.
const std::string kRule44 = Bar(79, '-', "  |");

class DataTablesTest : public table_test::TableTest {
 protected:
  // K signal levels with R readings each; reading m of every run is m + 0.5
  // (its eight-character text " m.5" padded to 8), so each shows its place.
  void SetReadings(int k, int r) {
    // K, R and RMAX are set before SizeReadings, and SizeReadings runs before the first write to
    // TCVALUE. Keep that order when adding a case.
    s_->K = k;
    s_->R = r;
    s_->RMAX = r;
    s_->DATATITLE = "   LENGTH   ";
    s_->SizeReadings();
    for (int i = 1; i <= kRuns; ++i) {
      for (int j = 1; j <= k; ++j) {
        // Readings are numbered through the levels: with r = 5, reading 4 of level 2 is 4 + 5 = 9
        // and is stored as 9.5. Halves are exact in a float, so the printed text has no rounding
        // in it.
        for (int n = 1; n <= r; ++n)
          s_->TCVALUE(i, j, n) = static_cast<float>(n + (j - 1) * r) + 0.5f;
      }
    }
  }
  // The text is left unpadded because At fills up to the next column. A reading that ends its line
  // needs Pad, or the trailing blanks of its eight characters would be missing from the expected
  // line.
  static std::string Reading(int m) { return " " + std::to_string(m) + ".5"; }
};

TEST_F(DataTablesTest, Table44HeadLinesFollowTheNumberOfReadings) {
  struct Case {
    int k, r;
    std::size_t number_lines;
  };
  // The number of lines is K times R over eight, rounded up and held at five: 9 readings take 2
  // lines, 25 take 4, 33 take 5, and 600 still take 5. The cases sit on both sides of the steps at
  // 8, 16 and 32.
  const Case kCases[] = {{2, 4, 1}, {3, 3, 2}, {3, 5, 2},  {4, 4, 2},  {3, 6, 3},
                         {5, 5, 4}, {4, 8, 4}, {3, 11, 5}, {10, 60, 5}};
  const std::vector<std::string> kNumberLines = {
      "  | Expt     1        2        3        4        5        6        7        8     |",
      "  | No.      9        10       11       12       13       14       15       16    |",
      "  | No.      17       18       19       20       21       22       23       24    |",
      "  | No.      25       26       27       28       29       30       31       32    |",
      "  | No.      33       34       35       36       37       38       39       40 etc|"};
  for (const Case& c : kCases) {
    SCOPED_TRACE("K " + std::to_string(c.k) + " R " + std::to_string(c.r));
    // A fresh start for each case keeps the heads of earlier cases out of Lines(4). No readings
    // are stored, since the head needs just K, R and the title.
    Start(7, kKestrel);
    s_->K = c.k;
    s_->R = c.r;
    s_->DATATITLE = "   LENGTH   ";
    WriteTable44Head(*s_);
    std::vector<std::string> expected = {" ",
                                         "     TABLE 4.4      LENGTH    in  (  " +
                                             std::to_string(c.r) + "  OBSERVATIONS AT EACH OF  " +
                                             std::to_string(c.k) + "  SIGNAL LEVELS )",
                                         kRule44};
    expected.insert(expected.end(), kNumberLines.begin(),
                    kNumberLines.begin() + static_cast<long>(c.number_lines));
    expected.push_back(kRule44);
    ExpectLines(expected, Lines(4));
  }
}

// Fifteen readings: two lines a run, the second closed by the bar in
// column 83.
TEST_F(DataTablesTest, Table44FifteenReadingsTakeTwoLines) {
  // 3 levels of 5 readings split into 8 and 7. The second line leaves the run number out, and the
  // closing adds the rule and a blank line.
  SetReadings(3, 5);
  WriteTable44Run(*s_, 1);
  WriteTable44Close(*s_);
  ExpectLines({At({{1, "  |  1"},
                   {11, Reading(1)},
                   {20, Reading(2)},
                   {29, Reading(3)},
                   {38, Reading(4)},
                   {47, Reading(5)},
                   {56, Reading(6)},
                   {65, Reading(7)},
                   {74, table_test::Pad(Reading(8), 8)}}),
               At({{11, Reading(9)},
                   {20, Reading(10)},
                   {29, Reading(11)},
                   {38, Reading(12)},
                   {47, Reading(13)},
                   {56, Reading(14)},
                   {65, Reading(15)},
                   {83, "|"}}),
               kRule44, " "},
              Lines(4));
}

// Eight readings end their line with the eighth, so the bar stands alone;
// a reading of exactly 0 is seven characters and the next keeps its column.
TEST_F(DataTablesTest, Table44EightReadingsLeaveTheBarAlone) {
  SetReadings(2, 4);
  // Only the second reading of run 2 is changed. Its seven characters fill columns 20 to 26, and
  // the third reading must still start in column 29.
  s_->TCVALUE(2, 1, 2) = 0.0f;
  WriteTable44Run(*s_, 2);
  ExpectLines({At({{1, "  |  2"},
                   {11, Reading(1)},
                   {20, "0      "},
                   {29, Reading(3)},
                   {38, Reading(4)},
                   {47, Reading(5)},
                   {56, Reading(6)},
                   {65, Reading(7)},
                   {74, table_test::Pad(Reading(8), 8)}}),
               At({{83, "|"}})},
              Lines(4));
}

// More than 40 readings go on in lines of eight past the numbered columns.
TEST_F(DataTablesTest, Table44MoreThanFortyReadings) {
  // 6 times 7 is 42 readings: five full lines and a sixth with two, which is the one closed by the
  // bar.
  SetReadings(6, 7);
  WriteTable44Run(*s_, 8);
  const std::vector<std::string> lines = Lines(4);
  ASSERT_EQ(6u, lines.size());
  EXPECT_EQ("  |  8     1.5", lines[0].substr(0, 14));
  EXPECT_EQ(At({{11, Reading(33)},
                {20, Reading(34)},
                {29, Reading(35)},
                {38, Reading(36)},
                {47, Reading(37)},
                {56, Reading(38)},
                {65, Reading(39)},
                {74, table_test::Pad(Reading(40), 8)}}),
            lines[4]);
  EXPECT_EQ(At({{11, Reading(41)}, {20, Reading(42)}, {83, "|"}}), lines[5]);
}

TEST_F(DataTablesTest, Table45HeadRowsAndClosing) {
  // With six factors the head stops at the letter F, yet the rows below show the levels of all
  // seven array columns.
  Start(6, kKestrel);
  s_->DATATITLE = " THICKNESS  ";
  s_->BETAUNIT = " MICRON/A   ";
  s_->BETAVALUE[1] = 2.4345f;
  s_->SNTCVALUE[1] = 28.95f;
  // Run 8 covers the odd values: a Beta of 0 prints as a bare 0 in column 45, one before the
  // 2.4345 of run 1, and the minus sign of -3.25 takes column 62 so that its digits line up with
  // 28.95.
  s_->BETAVALUE[8] = 0.0f;
  s_->SNTCVALUE[8] = -3.25f;
  WriteTable45Head(*s_);
  WriteTable45Row(*s_, 1);
  WriteTable45Row(*s_, 8);
  WriteTable45Close(*s_);
  const std::string rule = Bar(65, '-');
  const std::string frame = Bar(65, ' ');
  ExpectLines(
      {" ", "    .          TABLE 4.5 DATA SUMMARY BY EXPERIMENTS             ", rule,
       At({{1, "    |            Experiment Conditions"}, {50, " THICKNESS"}, {71, "|"}}),
       "    |                    Matrix                                       |",
       At({{1, "    | Expt       ---------------------"}, {46, "Beta"}, {63, "S/N"}, {71, "|"}}),
       At({{1, "    |  No."},
           {18, "A  B  C  D  E  F"},
           {41, "(  MICRON/A    )"},
           {63, "(dB)"},
           {71, "|"}}),
       rule, frame,
       At({{1, "    |  1"}, {18, "1  1  1  1  1  1  1"}, {46, "2.4345"}, {63, "28.95"}, {71, "|"}}),
       At({{1, "    |  8"}, {18, "2  2  1  2  1  1  2"}, {45, "0"}, {62, "-3.25"}, {71, "|"}}),
       frame, rule, " "},
      Lines(5));
}

}  // namespace

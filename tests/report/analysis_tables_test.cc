// Tests of Tables 4.6 and 4.9 (report/analysis_tables): the row blocks with
// and without pooled factors, the F ratios, the footer and FLABEL.
#include "report/analysis_tables.h"

#include <gtest/gtest.h>

#include "tests/report/table_test_support.h"

namespace {

using table_test::At;
using table_test::Bar;

const std::string kRule46 = Bar(76, '-', "|");
const std::string kRule49 = Bar(77, '-');
const std::string kFrame49 = Bar(77, ' ');

// Factor k has the level means 28 + k/4 and 28 - k/4, the sum of squares
// and mean square k/2 and the contribution 3k %; level 1 is the optimum.
class AnalysisTablesTest : public table_test::TableTest {
 protected:
  void SetAnalysis(int nf, const ProgramVariant& variant) {
    Start(nf, variant);
    AnalysisSession& s = *s_;
    s.DATATITLE = " THICKNESS  ";
    BuildFactorLabels(s);
    for (int k = 1; k <= nf; ++k) {
      s.MEANFACT[k][1] = 28.0f + 0.25f * static_cast<float>(k);
      s.MEANFACT[k][2] = 28.0f - 0.25f * static_cast<float>(k);
      s.FACTSQ[k] = 0.5f * static_cast<float>(k);
      s.MSFACT[k] = s.FACTSQ[k];
      s.PCTFACT[k] = static_cast<std::int16_t>(3 * k);
      s.OPTMARK[k][1] = "*";
      s.OPTMARK[k][2] = " ";
    }
    s.OVMEAN = 28.0f;
    s.ERRSQ = -0.125f;
    s.TOTSUMSQ = 8.0f;
    s.TOTFACTSQ = 8.125f;
    s.DOFERR = 7 - nf;
    s.POOLERRSQ = 0.125f;
    s.MEANSQERR = nf == 7 ? 0.125f : 0.0625f;
  }
  // Pools factor k as the pooling stage leaves it: its level means become
  // OVMEAN and it loses its optimum mark.
  void Pool(int k) {
    AnalysisSession& s = *s_;
    s.POOLED = true;
    s.POOLFLAG[k] = true;
    s.MEANFACT[k][1] = s.MEANFACT[k][2] = s.OVMEAN;
    s.OPTMARK[k][1] = " ";
  }
  void WriteBoth() {
    WriteTable46Head(*s_);
    WriteTable46Rows(*s_);
    WriteTable49Head(*s_);
    WriteTable49Rows(*s_);
  }
};

std::vector<std::string> Table46Head() {
  return {" ",
          ".                  TABLE 4.6 ANALYSIS OF   THICKNESS    DATA               ",
          kRule46,
          "|                      Average n by                                          |",
          "|                      Factor Level  Degrees   Sum               Main-       |",
          "|                         (dB)         of       of     Mean      Effect      |",
          "|   Factor              1       2    Freedom  Squares  Square     %       F  |",
          kRule46};
}

std::vector<std::string> Table49Head() {
  return {" ",
          " .                     TABLE 4.9 SUMMARY OF FACTOR EFFECTS                         ",
          kRule49,
          At({{1, "    |"}, {62, "THICKNESS"}, {83, "|"}}),
          kFrame49,
          "    |                                Pooling           n      Mean     Main       |",
          "    |        Factor      Level       of Error        (dB)    Squares  Effect%  F  |",
          kRule49,
          kFrame49};
}

// Seven factors, nothing pooled: no error degrees of freedom, so no F
// column, no "@", no error line in the footer, and two blanks in the F
// place of Table 4.9.
TEST_F(AnalysisTablesTest, NothingPooledWithSevenFactors) {
  SetAnalysis(7, kKestrel);
  WriteBoth();
  std::vector<std::string> t46 = Table46Head();
  const char* const kRows46[7][5] = {{"A.  TEMPERATUR", " 28.25", " 27.75", " .5", " 3"},
                                     {"B.  PRESSURE  ", " 28.5", " 27.5", " 1", " 6"},
                                     {"C.  SPEED     ", " 28.75", " 27.25", " 1.5", " 9"},
                                     {"D.  FEED      ", " 29", " 27", " 2", " 12"},
                                     {"E.  COOLANT   ", " 29.25", " 26.75", " 2.5", " 15"},
                                     {"F.  TOOL      ", " 29.5", " 26.5", " 3", " 18"},
                                     {"G.  ANGLE     ", " 29.75", " 26.25", " 3.5", " 21"}};
  for (const auto& r : kRows46) {
    t46.push_back(At({{1, std::string("|  ") + r[0]},
                      {22, r[1]},
                      {30, r[2]},
                      {40, " 1"},
                      {48, r[3]},
                      {56, r[3]},
                      {66, r[4]},
                      {78, "|"}}));
    t46.push_back(kRule46);
  }
  t46.insert(t46.end(),
             {"", " OVMEAN = 28 ", " ERRSQ = .125  TOTSUMSQ = 8  TOTFACTSQ = 8.125 ", "", "", ""});
  ExpectLines(t46, Lines(6));

  std::vector<std::string> t49 = Table49Head();
  const char* const kLevels[7][2] = {{"COLD", "HOT"},   {"LOW", "HIGH"},  {"SLOW", "FAST"},
                                     {"THIN", "THICK"}, {"OIL", "WATER"}, {"STEEL", "CARBID"},
                                     {"10DEG", "20DEG"}};
  for (int k = 0; k < 7; ++k) {
    t49.push_back(At({{1, std::string("    |  ") + kRows46[k][0]},
                      {25, std::string("*") + kLevels[k][0]},
                      {53, kRows46[k][1]},
                      {83, "|"}}));
    t49.push_back(At({{1, "    |"},
                      {26, kLevels[k][1]},
                      {53, kRows46[k][2]},
                      {62, kRows46[k][3]},
                      {72, std::string(kRows46[k][4]) + " %"},
                      {83, "|"}}));
    t49.push_back(kFrame49);
  }
  t49.insert(t49.end(), {kRule49, " "});
  ExpectLines(t49, Lines(9));
}

// D and G pooled into two error degrees of freedom: their rows show OVMEAN,
// their F ratio and "@"; Table 4.9 marks them POOLED with "-" and no "*".
// The F ratios 12.5 and 13.5 round to the even 12 and 14.
TEST_F(AnalysisTablesTest, PooledFactorsAndTheirFRatios) {
  SetAnalysis(7, kKestrel);
  Pool(4);
  Pool(7);
  s_->DOFERR = 2;
  s_->POOLERRSQ = 5.625f;
  s_->MEANSQERR = 2.0f;
  s_->MSFACT[1] = 25.0f;  // F 12.5
  s_->MSFACT[2] = 27.0f;  // F 13.5
  WriteBoth();
  const std::vector<std::string> t46 = Lines(6);
  ASSERT_EQ(29u, t46.size());
  EXPECT_EQ(At({{1, "|  A.  TEMPERATUR"},
                {22, " 28.25"},
                {30, " 27.75"},
                {40, " 1"},
                {48, " .5"},
                {56, " 25"},
                {66, " 3"},
                {73, " 12"},
                {78, "|"}}),
            t46[8]);
  EXPECT_EQ(At({{1, "|  B.  PRESSURE"},
                {22, " 28.5"},
                {30, " 27.5"},
                {40, " 1"},
                {48, " 1"},
                {56, " 27"},
                {66, " 6"},
                {73, " 14"},
                {78, "|"}}),
            t46[10]);
  EXPECT_EQ(At({{1, "|  D.  FEED"},
                {22, " 28"},
                {30, " 28"},
                {40, " 1"},
                {48, " 2"},
                {56, " 2"},
                {66, " 12"},
                {73, " 1"},
                {76, "@"},
                {78, "|"}}),
            t46[14]);
  EXPECT_EQ(At({{1, "|  G.  ANGLE"},
                {22, " 28"},
                {30, " 28"},
                {40, " 1"},
                {48, " 3.5"},
                {56, " 3.5"},
                {66, " 21"},
                {73, " 2"},
                {76, "@"},
                {78, "|"}}),
            t46[20]);
  EXPECT_EQ(At({{1, " DEG-FREE FOR ERROR = 2  POOLED ERRSQ = 5.625"},
                {50, "MEAN (POOLED) SQ ERR = 2    "}}),
            t46[26]);

  const std::vector<std::string> t49 = Lines(9);
  ASSERT_EQ(32u, t49.size());
  EXPECT_EQ(At({{1, "    |"},
                {26, "HOT"},
                {53, " 27.75"},
                {62, " 25"},
                {72, " 3 %"},
                {78, " 12"},
                {83, "|"}}),
            t49[10]);
  EXPECT_EQ(At({{1, "    |"},
                {26, "HIGH"},
                {53, " 27.5"},
                {62, " 27"},
                {72, " 6 %"},
                {78, " 14"},
                {83, "|"}}),
            t49[13]);
  EXPECT_EQ(At({{1, "    |  D.  FEED"}, {26, "THIN"}, {53, " 28"}, {83, "|"}}), t49[18]);
  EXPECT_EQ(At({{1, "    |"},
                {26, "THICK"},
                {40, "POOLED"},
                {53, " 28"},
                {62, " 2"},
                {72, " 12 %"},
                {78, "-"},
                {83, "|"}}),
            t49[19]);
}

// The F ratio in its two places: Table 4.6 from column 73, Table 4.9 from
// column 78. No error mean square gives " INF ". A ratio too wide for its
// place runs past the bar's column: the column advance ends the line there,
// and the bar stands alone in its column on the next line.
TEST_F(AnalysisTablesTest, FRatioForms) {
  struct Case {
    float msfact, meansqerr;
    const char* text;
  };
  const Case kCases[] = {{25.0f, 2.0f, " 12 "},    {27.0f, 2.0f, " 14 "},
                         {5.0f, 2.0f, " 2 "},      {0.0f, 2.0f, " 0 "},
                         {2.5f, 0.0f, " INF "},    {0.0f, 0.0f, " INF "},
                         {99.5f, 1.0f, " 100 "},   {1000.0f, 1.0f, " 1000 "},
                         {-999.0f, 1.0f, "-999 "}, {1.0e9f, 1.0f, " 1000000000 "},
                         {3.0e9f, 1.0f, " INF "},  {1.0f, 1.0e-30f, " INF "}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("F text [") + c.text + "]");
    SetAnalysis(5, kHarrier);
    s_->MSFACT[1] = c.msfact;
    s_->MEANSQERR = c.meansqerr;
    WriteTable46Rows(*s_);
    WriteTable49Rows(*s_);
    const std::vector<std::string> t46 = Lines(6);
    const std::vector<std::string> t49 = Lines(9);
    const std::string text = c.text;
    // Both places are five columns wide up to the bar.
    if (text.size() <= 5) {
      EXPECT_EQ(table_test::Pad(text, 5) + "|", t46[0].substr(72));
      EXPECT_EQ(table_test::Pad(text, 5) + "|", t49[1].substr(77));
      EXPECT_EQ(kRule46, t46[1]);
      EXPECT_EQ(kFrame49, t49[2]);
    } else {
      EXPECT_EQ(text, t46[0].substr(72));
      EXPECT_EQ(At({{78, "|"}}), t46[1]);
      EXPECT_EQ(kRule46, t46[2]);
      EXPECT_EQ(text, t49[1].substr(77));
      EXPECT_EQ(At({{83, "|"}}), t49[2]);
      EXPECT_EQ(kFrame49, t49[3]);
    }
  }
}

// A pooled factor's "@" stands in column 76: after " INF " (to column 77)
// the advance ends the line, and the "@" and the bar go on the next line.
TEST_F(AnalysisTablesTest, PoolMarkAfterAWideFRatioGoesToTheNextLine) {
  SetAnalysis(5, kHarrier);
  Pool(2);
  s_->MEANSQERR = 0.0f;
  WriteTable46Rows(*s_);
  const std::vector<std::string> t46 = Lines(6);
  EXPECT_EQ(" INF ", t46[2].substr(72));
  EXPECT_EQ(At({{76, "@"}, {78, "|"}}), t46[3]);
  EXPECT_EQ(kRule46, t46[4]);
}

// HARRIER with four factors and the F ratios 3333, 2133, 1633 and 1200:
// every row of Table 4.6 and every second line of a Table 4.9 block ends
// after its F ratio, and its bar stands alone on the line that follows.
TEST_F(AnalysisTablesTest, FourDigitFRatiosPutTheBarsOnLinesOfTheirOwn) {
  SetAnalysis(4, kHarrier);
  const struct {
    float msfact;  // over MEANSQERR .0625
    const char* shown;
    const char* f;
  } kFactors[4] = {{208.3125f, " 208.3", " 3333 "},
                   {133.3125f, " 133.3", " 2133 "},
                   {102.0625f, " 102.0", " 1633 "},
                   {75.0f, " 75", " 1200 "}};
  for (int k = 1; k <= 4; ++k) {
    s_->FACTSQ[k] = s_->MSFACT[k] = kFactors[k - 1].msfact;
  }
  WriteBoth();

  std::vector<std::string> t46 = Table46Head();
  const char* const kLabels[4] = {"A.  TEMPERATUR", "B.  PRESSURE  ", "C.  SPEED     ",
                                  "D.  FEED      "};
  const char* const kMeans[4][2] = {
      {" 28.25", " 27.75"}, {" 28.5", " 27.5"}, {" 28.75", " 27.25"}, {" 29", " 27"}};
  const char* const kPercent[4] = {" 3", " 6", " 9", " 12"};
  for (int k = 0; k < 4; ++k) {
    t46.push_back(At({{1, std::string("|  ") + kLabels[k]},
                      {22, kMeans[k][0]},
                      {30, kMeans[k][1]},
                      {40, " 1"},
                      {48, kFactors[k].shown},
                      {56, kFactors[k].shown},
                      {66, kPercent[k]},
                      {73, kFactors[k].f}}));
    t46.push_back(std::string(77, ' ') + "|");
    t46.push_back(kRule46);
  }
  t46.insert(t46.end(), {"", " OVMEAN = 28 ", " ERRSQ = .125  TOTSUMSQ = 8  TOTFACTSQ = 8.125 ", "",
                         At({{1, " DEG-FREE FOR ERROR = 3  UNPOOLED ERRSQ = .125"},
                             {50, "MEAN (UNPOOLED) SQ ERR = .0625"}}),
                         "", ""});
  ExpectLines(t46, Lines(6));

  std::vector<std::string> t49 = Table49Head();
  const char* const kLevels[4][2] = {
      {"COLD", "HOT"}, {"LOW", "HIGH"}, {"SLOW", "FAST"}, {"THIN", "THICK"}};
  for (int k = 0; k < 4; ++k) {
    t49.push_back(At({{1, std::string("    |  ") + kLabels[k]},
                      {25, std::string("*") + kLevels[k][0]},
                      {53, kMeans[k][0]},
                      {83, "|"}}));
    t49.push_back(At({{1, "    |"},
                      {26, kLevels[k][1]},
                      {53, kMeans[k][1]},
                      {62, kFactors[k].shown},
                      {72, std::string(kPercent[k]) + " %"},
                      {78, kFactors[k].f}}));
    t49.push_back(std::string(82, ' ') + "|");
    t49.push_back(kFrame49);
  }
  t49.insert(t49.end(), {kRule49, " "});
  ExpectLines(t49, Lines(9));
}

// The error line of the footer in its three cases, and none without
// pooling when no degree of freedom is left for error.
TEST_F(AnalysisTablesTest, Table46FooterCases) {
  struct Case {
    int nf;
    bool pooled;
    std::string line;  // the line after the totals, or "" for none
  };
  const Case kCases[] = {{7, false, ""},
                         {7, true, " DEG-FREE FOR ERROR = 0   ERRSQ = .125 "},
                         {5, false,
                          At({{1, " DEG-FREE FOR ERROR = 2  UNPOOLED ERRSQ = .125"},
                              {50, "MEAN (UNPOOLED) SQ ERR = .0625"}})},
                         {5, true,
                          At({{1, " DEG-FREE FOR ERROR = 2  POOLED ERRSQ = .125"},
                              {50, "MEAN (POOLED) SQ ERR = .0625"}})}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("NF ") + std::to_string(c.nf) + (c.pooled ? " pooled" : ""));
    SetAnalysis(c.nf, c.nf == 7 ? kKestrel : kHarrier);
    s_->POOLED = c.pooled;
    WriteTable46Rows(*s_);
    std::vector<std::string> lines = Lines(6);
    const std::vector<std::string> footer(lines.end() - (c.line.empty() ? 6 : 7), lines.end());
    std::vector<std::string> expected = {"", " OVMEAN = 28 ",
                                         " ERRSQ = .125  TOTSUMSQ = 8  TOTFACTSQ = 8.125 ", ""};
    if (!c.line.empty()) expected.push_back(c.line);
    expected.insert(expected.end(), {"", ""});
    ExpectLines(expected, footer);
  }
}

TEST_F(AnalysisTablesTest, FactorLabelsCoverAllSevenColumns) {
  Start(4, kHarrier);
  BuildFactorLabels(*s_);
  EXPECT_EQ("A.  TEMPERATUR", s_->FLABEL[1]);
  EXPECT_EQ("D.  FEED      ", s_->FLABEL[4]);
  EXPECT_EQ(" .            ", s_->FLABEL[7]);
}

}  // namespace

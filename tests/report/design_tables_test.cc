// Tests of Tables 4.1 to 4.3 (report/design_tables): every line checked
// against the columns the tables are laid out by.
#include "report/design_tables.h"

#include <gtest/gtest.h>

#include "tests/report/table_test_support.h"

namespace {

using table_test::At;
using table_test::Bar;

using table_test::kL8;

// Checks the printed tables line by line against session state that the tests set by hand. The
// helpers write the signal and noise fields straight into the session, a test then calls the table
// writers in print order, head first, and compares the lines of report 1, 2 or 3 with lines built
// from column positions. Because no parameter file is read, fields that depend on each other, such
// as the noise factors and their layout, must be set to agree.
class DesignTablesTest : public table_test::TableTest {
 protected:
  // Labels are counted from 1 and step by ten: k = 5 gives " 10" to " 50", each padded to eight
  // characters. The leading blank is part of the label, so a label placed at column 25 shows its
  // first digit in column 26. Labels above k are not touched.
  void SetSignal(int k) {
    s_->SIGCODE = "M";
    s_->SIGNAME = "CURRENT";
    s_->K = k;
    for (int j = 1; j <= k; ++j) s_->SIGLABEL[j] = table_test::Pad(" " + std::to_string(10 * j), 8);
  }
  // The noise layout as the parameter file leaves it.
  void SetLayout(int layout, int comb, int logstep, int lastslot) {
    // The tests use 0 without noise, 4 for the L4 and 49 for the full factorial.
    s_->NZLAYOUT = static_cast<NoiseLayout>(layout);  // the layout's number
    // The product of the noise factors' level counts: 2 for one 2-level factor, 8 for three, 27
    // for three with three levels. The L4 layout still prints four rows a run, whether this is 2
    // or 8.
    s_->NZCOMB = comb;
    // A row's number is run times step plus condition: run 2, condition 1 is 21 with step 10, and
    // run 8, condition 1 is 801 with step 100.
    s_->LOGSTEP = logstep;
    // The highest slot in use, control or noise; it decides how far the rows of the log reach.
    s_->LASTSLOT = lastslot;
  }
  // Writes the whole log in its order. Tests of a single run call WriteTable43Run directly and so
  // get no head and no closing line.
  void WriteLog() {
    WriteTable43Head(*s_);
    for (int i = 1; i <= kRuns; ++i) WriteTable43Run(*s_, i);
    WriteTable43Close(*s_);
  }
};

// Bar puts four blanks and a bar before the filling and a bar after it, so a filling of 52 ends in
// column 58, where the rows of Table 4.1 have their last bar.
const std::string kRule58 = Bar(52, '-');
const std::string kFrame58 = Bar(52, ' ');

// These eight lines come before the first control factor, so factor A is at index 8 of the report
// and factor F at index 13.
std::vector<std::string> Table41Top() {
  return {"           TABLE 4.1 CONTROL FACTORS AND THEIR LEVELS          ",
          kRule58,
          "    |                          LEVEL                     |",
          kFrame58,
          "    | CONTROL FACTOR        1          2                 |",
          kFrame58,
          kRule58,
          kFrame58};
}

TEST_F(DesignTablesTest, Table41WithFiveSignalLevelsAndNoNoise) {
  // Labels stand three to a line: five make a full line and one with two labels, whose third place
  // stays blank.
  SetSignal(5);
  WriteTable41(*s_);
  std::vector<std::string> expected = Table41Top();
  const std::vector<std::string> rows = {
      At({{1, "    | A."}, {10, "  TEMPERATUR"}, {28, "COLD"}, {39, "HOT"}, {58, "|"}}),
      At({{1, "    | B."}, {10, "  PRESSURE"}, {28, "LOW"}, {39, "HIGH"}, {58, "|"}}),
      At({{1, "    | C."}, {10, "  SPEED"}, {28, "SLOW"}, {39, "FAST"}, {58, "|"}}),
      At({{1, "    | D."}, {10, "  FEED"}, {28, "THIN"}, {39, "THICK"}, {58, "|"}}),
      At({{1, "    | E."}, {10, "  COOLANT"}, {28, "OIL"}, {39, "WATER"}, {58, "|"}}),
      At({{1, "    | F."}, {10, "  TOOL"}, {28, "STEEL"}, {39, "CARBID"}, {58, "|"}}),
      At({{1, "    | G."}, {10, "  ANGLE"}, {28, "10DEG"}, {39, "20DEG"}, {58, "|"}}),
      kFrame58,
      kRule58,
      kFrame58,
      At({{1, "    | SIGNAL FACTOR      ( number of levels =  5  )"}, {58, "|"}}),
      kFrame58,
      At({{1, "    | M.  CURRENT"}, {25, " 10"}, {35, " 20"}, {46, " 30"}, {58, "|"}}),
      At({{1, "    |"}, {25, " 40"}, {35, " 50"}, {58, "|"}}),
      kRule58,
      ""};
  expected.insert(expected.end(), rows.begin(), rows.end());
  ExpectLines(expected, Lines(1));
}

// K = 6 leaves a signal line without a label; the noise factors follow,
// one in the slot above NF and one sharing column C, three levels each.
TEST_F(DesignTablesTest, Table41WithSixSignalLevelsAndNoiseFactors) {
  // Six control factors leave slot 7 free for the first noise factor below.
  Start(6, kKestrel);
  SetSignal(6);
  // The slot decides the row's name: slot 7 lies above NF and shows as NZ-7, while slot 3 is
  // shared with a control factor and shows that column's letter, NZ-C.
  AddNoise(1, "HUMIDITY", 7, {"DRY", "DAMP", "WET"});
  AddNoise(2, "OPERATOR", 3, {"DAY", "LATE", "NIGHT"});
  WriteTable41(*s_);
  const std::vector<std::string> lines = Lines(1);
  // Eight lines of top, six control rows and five lines up to the first signal labels make 19; the
  // 13 lines compared below complete the 32.
  ASSERT_EQ(32u, lines.size());
  const std::vector<std::string> tail(lines.begin() + 19, lines.end());
  ExpectLines(
      {At({{1, "    | M.  CURRENT"}, {25, " 10"}, {35, " 20"}, {46, " 30"}, {58, "|"}}),
       At({{1, "    |"}, {25, " 40"}, {35, " 50"}, {46, " 60"}, {58, "|"}}),
       At({{1, "    |"}, {58, "|"}}), kRule58, kFrame58,
       "    |  NOISE  FACTOR                 LEVEL               |",
       "    |                       1          2          3      |", kFrame58,
       At({{1, "    | NZ-7"}, {12, "HUMIDITY"}, {27, "DRY"}, {38, "DAMP"}, {49, "WET"}, {58, "|"}}),
       At({{1, "    | NZ-C"},
           {12, "OPERATOR"},
           {27, "DAY"},
           {38, "LATE"},
           {49, "NIGHT"},
           {58, "|"}}),
       kFrame58, kRule58, ""},
      tail);
  // Six control factors: slot 7 carries the noise factor, not a control row.
  EXPECT_EQ(At({{1, "    | F."}, {10, "  TOOL"}, {28, "STEEL"}, {39, "CARBID"}, {58, "|"}}),
            lines[13]);
  // With a seventh control factor its row would stand here; instead the control block closes with
  // an empty frame line.
  EXPECT_EQ(kFrame58, lines[14]);
}

// With five control factors and noise in slot 6, the second head line shows the letters A to E,
// the bare number 6 for the noise slot and nothing for the unused column 7.
TEST_F(DesignTablesTest, Table42ShowsBlankAndNoiseSlotsInTheHead) {
  Start(5, kHarrier);
  AddNoise(1, "HUMIDITY", 6, {"DRY", "WET"});
  WriteTable42Head(*s_);
  for (int i = 1; i <= kRuns; ++i) WriteTable42Row(*s_, i);
  WriteTable42Close(*s_);
  std::vector<std::string> expected = {
      "                 TABLE 4.2 L8 ORTHOGONAL ARRAY AND FACTOR ASSIGNMENT        ",
      Bar(70, '-'),
      "    |                             Column Numbers and                       |",
      "    |                             Factor Assignment*                       |",
      "    |             -----------------------------------------------------    |",
      At({{1, "    | Expt"},
          {20, "1"},
          {28, "2"},
          {36, "3"},
          {44, "4"},
          {52, "5"},
          {60, "6"},
          {68, "7"},
          {76, "|"}}),
      At({{1, "    |  No."},
          {20, "A"},
          {28, "B"},
          {36, "C"},
          {44, "D"},
          {52, "E"},
          {60, "6"},
          {76, "|"}}),
      Bar(70, '-'),
      Bar(70, ' ')};
  for (int i = 1; i <= kRuns; ++i) {
    std::vector<std::pair<int, std::string>> row = {{1, "    |  " + std::to_string(i)}};
    // Column c stands at 12 + 8c, from 20 for the first to 68 for the seventh. All seven columns
    // are printed in the body, also those without a factor.
    for (int c = 1; c <= kColumns; ++c) row.push_back({12 + 8 * c, std::to_string(kL8[i][c])});
    row.push_back({76, "|"});
    expected.push_back(At(row));
  }
  expected.insert(expected.end(), {Bar(70, ' '), Bar(70, '-'), " "});
  ExpectLines(expected, Lines(2));
}

TEST_F(DesignTablesTest, Table43WithoutNoiseForSixFactors) {
  Start(6, kKestrel);
  WriteLog();
  const std::string rule = Bar(88, '-');
  const std::string empty = At(
      {{1, "    |"}, {10, "|"}, {24, "|"}, {38, "|"}, {52, "|"}, {66, "|"}, {80, "|"}, {94, "|"}});
  // The level names of run i stand in columns 14, 26, 40, 54, 68 and 82.
  auto run = [](int i, const char* a, const char* b, const char* c, const char* d, const char* e,
                const char* f) {
    // The first name stands four columns after its bar, the others two: 14c - 2 holds from the
    // second factor on (26 for c = 2) but would give 12 for the first.
    return At({{1, "    |  " + std::to_string(i)},
               {10, "|"},
               {14, a},
               {24, "|"},
               {26, b},
               {38, "|"},
               {40, c},
               {52, "|"},
               {54, d},
               {66, "|"},
               {68, e},
               {80, "|"},
               {82, f},
               {94, "|"}});
  };
  // The names spell the L8 rows: run 4 has the levels 1 2 2 2 2 1, hence COLD, HIGH, FAST, THICK,
  // WATER, STEEL. An empty line follows each pair of runs.
  ExpectLines({At({{1, "    ."}, {19, " TABLE 4.3 EXPERIMENTER'S LOG"}}),
               rule,
               At({{1, "    |Expt"},
                   {10, "|"},
                   {24, "|"},
                   {38, "|"},
                   {52, "|"},
                   {66, "|"},
                   {80, "|"},
                   {94, "|"}}),
               At({{1, "    | No."},
                   {10, "|  TEMPERATUR"},
                   {24, "|  PRESSURE"},
                   {38, "|  SPEED"},
                   {52, "|  FEED"},
                   {66, "|  COOLANT"},
                   {80, "|  TOOL"},
                   {94, "|"}}),
               empty,
               rule,
               empty,
               run(1, "COLD", "LOW", "SLOW", "THIN", "OIL", "STEEL"),
               run(2, "COLD", "LOW", "SLOW", "THICK", "WATER", "CARBID"),
               empty,
               run(3, "COLD", "HIGH", "FAST", "THIN", "OIL", "CARBID"),
               run(4, "COLD", "HIGH", "FAST", "THICK", "WATER", "STEEL"),
               empty,
               run(5, "HOT", "LOW", "FAST", "THIN", "WATER", "STEEL"),
               run(6, "HOT", "LOW", "FAST", "THICK", "OIL", "CARBID"),
               empty,
               run(7, "HOT", "HIGH", "SLOW", "THIN", "WATER", "CARBID"),
               run(8, "HOT", "HIGH", "SLOW", "THICK", "OIL", "STEEL"),
               empty,
               rule,
               " "},
              Lines(3));
}

// A noise count below 0 reads no noise factor: Tables 4.1 and 4.3 are
// those of the experiment without noise factors, the closing rule of the
// log included.
TEST_F(DesignTablesTest, NegativeNoiseCountIsLaidOutWithoutNoise) {
  Start(6, kKestrel);
  SetSignal(3);
  WriteTable41(*s_);
  WriteLog();
  const std::vector<std::string> table41 = Lines(1);
  const std::vector<std::string> log = Lines(3);
  // Makes sure that the model log itself ends with the rule before its closing blank line;
  // otherwise two logs without the rule would also compare equal.
  ASSERT_EQ(Bar(88, '-'), log[log.size() - 2]);

  // The second pass needs a new start: the comparison holds only if the reports begin empty again
  // and the session differs in nothing but the fields set below.
  Start(6, kKestrel);
  SetSignal(3);
  s_->NNOISE = -1;
  SetLayout(0, 1, 10, 6);  // what "NOISE", -1 leaves
  WriteTable41(*s_);
  WriteLog();
  ExpectLines(table41, Lines(1));
  ExpectLines(log, Lines(3));
}

// For every factor count of both programs, and both layouts, the rules of
// the log are as wide as the program's constants say and every bar stands
// at its separator column.
TEST_F(DesignTablesTest, Table43WidthsAgreeWithTheProgramConstants) {
  for (const ProgramVariant* variant : {&kKestrel, &kHarrier}) {
    for (const bool noise : {false, true}) {
      for (const int nf : {variant->nf_high, variant->nf_low}) {
        SCOPED_TRACE(std::string(variant->program_name) + " NF " + std::to_string(nf) +
                     (noise ? " with noise" : ""));
        Start(nf, *variant);
        if (noise) {
          // The noise factor takes the first slot after the control factors, 8 for NF = 7 and 7
          // for NF = 6.
          AddNoise(1, "HUMIDITY", nf + 1, {"DRY", "WET"});
          SetLayout(4, 2, 10, nf + 1);
        }
        WriteLog();
        const std::vector<std::string> lines = Lines(3);
        const int width =
            noise ? (nf == variant->nf_high ? variant->noise_log_width_high
                                            : variant->noise_log_width_low)
                  : (nf == variant->nf_high ? variant->log_width_high : variant->log_width_low);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(static_cast<std::size_t>(width), lines[1].size());
        if (noise) {
          // The title ends with the "||" of the measurements, one past the width.
          EXPECT_EQ(static_cast<std::size_t>(width + 1), lines[0].size());
          // The measurements begin at column 12 + 16 NF: 124 for seven factors, 108 for six. The
          // -1 turns the column into a string index.
          EXPECT_EQ("||", lines[0].substr(static_cast<std::size_t>(12 + 16 * nf - 1), 2));
          // The checks below assume slots 14 columns apart, which holds only without noise; with
          // noise they are 16 apart.
          continue;
        }
        // Every line between the title and the closing blank line, rules
        // included, ends at the width, with bars only at 10 + 14 s.
        for (std::size_t n = 2; n + 1 < lines.size(); ++n) {
          const std::string& line = lines[n];
          EXPECT_EQ(static_cast<std::size_t>(width), line.size()) << "line " << n + 1;
          // A rule has dashes where the rows have bars, so only its width is checked.
          if (line.find('-') != std::string::npos) continue;
          for (int col = 1; col <= width; ++col) {
            const bool separator = col == 5 || (col >= 10 && (col - 10) % 14 == 0);
            EXPECT_EQ(separator, line[static_cast<std::size_t>(col - 1)] == '|')
                << "line " << n + 1 << " column " << col;
          }
        }
        // The last factor's level name of run 1 stands at 14 NF - 2.
        EXPECT_EQ(s_->COLLEVNAME[nf][1], lines[7].substr(static_cast<std::size_t>(14 * nf - 3), 6));
      }
    }
  }
}

// The head and the run with noise factors in slots 8, 9 and 10 (L4): the
// four conditions of run 2 and no empty-cell line before the run rule.
TEST_F(DesignTablesTest, Table43NoiseAboveSevenFactorsWithL4) {
  AddNoise(1, "HUMIDITY", 8, {"DRY", "WET"});
  AddNoise(2, "OPERATOR", 9, {"DAY", "NIGHT"});
  AddNoise(3, "BATCH", 10, {"LOT A", "LOT B"});
  SetLayout(4, 8, 10, 10);
  WriteTable43Head(*s_);
  // The 118 dashes end in column 123 and the bar stands in 124, where the noise slots begin; 47
  // more lead to the bar in 172.
  const std::string head_rule = "    |" + std::string(118, '-') + "|" + std::string(47, '-') + "|";
  std::vector<std::pair<int, std::string>> bars = {{1, "    |"}};
  // Eleven bars, 16 columns apart from 12 to 172, one before each of the ten slots and one after
  // the last.
  for (int c = 0; c <= 10; ++c) bars.push_back({12 + 16 * c, "|"});
  std::vector<std::pair<int, std::string>> expt = bars;
  expt[0].second = "    |Expt";
  ExpectLines(
      {At({{1, "    ."},
           {19, " TABLE 4.3 EXPERIMENTER'S LOG"},
           {124, "||     ( NOISE CAPTURING )  MEASUREMENTS"},
           {172, "||"}}),
       head_rule, At(expt), At({{1, "    | No."},   {12, "|"},  {14, "  TEMPERATUR"}, {28, "|"},
                                {30, "  PRESSURE"}, {44, "|"},  {46, "  SPEED"},      {60, "|"},
                                {63, "  FEED"},     {76, "|"},  {79, "  COOLANT"},    {92, "|"},
                                {95, "  TOOL"},     {108, "|"}, {111, "  ANGLE"},     {124, "|"},
                                {127, "HUMIDITY"},  {140, "|"}, {143, "OPERATOR"},    {156, "|"},
                                {159, "BATCH"},     {172, "|"}}),
       At(bars), head_rule},
      Lines(3));

  // Drops the head, so that the lines compared next are those of the run alone.
  ClearReports();
  WriteTable43Run(*s_, 2);
  auto row = [](int number, const char* a, const char* b, const char* c) {
    return At({{1, "    |  " + std::to_string(number)},
               {12, "|  COLD"},
               {28, "|"},
               {32, "LOW"},
               {44, "|"},
               {48, "SLOW"},
               {60, "|"},
               {64, "THICK"},
               {76, "|"},
               {80, "WATER"},
               {92, "|"},
               {96, "CARBID"},
               {108, "|"},
               {112, "20DEG"},
               {124, "|"},
               {128, a},
               {140, "|"},
               {144, b},
               {156, "|"},
               {160, c},
               {172, "| "}});
  };
  // The L4 gives the three factors the levels 1 1 1, 1 2 2, 2 1 2 and 2 2 1. The rule after a run
  // has two bars at column 124 and so only 46 dashes, not the 47 of the head's rule, to end in the
  // same column.
  ExpectLines({row(21, "DRY", "DAY", "LOT A"), row(22, "DRY", "NIGHT", "LOT B"),
               row(23, "WET", "DAY", "LOT B"), row(24, "WET", "NIGHT", "LOT A"),
               "    |" + std::string(118, '-') + "||" + std::string(46, '-') + "|"},
              Lines(3));

  ClearReports();
  // With noise each run has already closed with its own rule, so only the blank line is left to
  // write.
  WriteTable43Close(*s_);
  ExpectLines({" "}, Lines(3));
}

// The full factorial of three 2-level noise factors: factor 3 changes
// fastest; eight conditions keep the row step 10.
TEST_F(DesignTablesTest, Table43NoiseFullFactorialOrder) {
  AddNoise(1, "HUMIDITY", 8, {"DRY", "WET"});
  AddNoise(2, "OPERATOR", 9, {"DAY", "NIGHT"});
  AddNoise(3, "BATCH", 10, {"LOT A", "LOT B"});
  SetLayout(49, 8, 10, 10);
  WriteTable43Run(*s_, 1);
  const std::vector<std::string> lines = Lines(3);
  // Eight conditions and the rule that ends the run.
  ASSERT_EQ(9u, lines.size());
  const char* const kLevels[8][3] = {{"DRY", "DAY", "LOT A"},   {"DRY", "DAY", "LOT B"},
                                     {"DRY", "NIGHT", "LOT A"}, {"DRY", "NIGHT", "LOT B"},
                                     {"WET", "DAY", "LOT A"},   {"WET", "DAY", "LOT B"},
                                     {"WET", "NIGHT", "LOT A"}, {"WET", "NIGHT", "LOT B"}};
  for (int q = 0; q < 8; ++q) {
    EXPECT_EQ("    |  1" + std::to_string(q + 1) + "  |  COLD", lines[q].substr(0, 18));
    // Columns count from the cut here: index 123 is column 124, so the noise names at 5, 21 and 37
    // stand in columns 128, 144 and 160 of the full row.
    EXPECT_EQ(At({{1, "|"},
                  {5, kLevels[q][0]},
                  {17, "|"},
                  {21, kLevels[q][1]},
                  {33, "|"},
                  {37, kLevels[q][2]},
                  {49, "| "}}),
              lines[q].substr(123))
        << "condition " << q + 1;
  }
}

// Three 3-level noise factors, full factorial: 27 conditions numbered with
// the step 100; a three-digit row number reaches the bar in column 12.
TEST_F(DesignTablesTest, Table43ThreeLevelNoiseFullFactorialCountsInHundreds) {
  AddNoise(1, "HUMIDITY", 8, {"DRY", "DAMP", "WET"});
  AddNoise(2, "OPERATOR", 9, {"DAY", "LATE", "NIGHT"});
  AddNoise(3, "BATCH", 10, {"LOT A", "LOT B", "LOT C"});
  // With step 10 the numbers of 27 conditions would collide: condition 11 of run 1 would be 21,
  // the same as condition 1 of run 2.
  SetLayout(49, 27, 100, 10);
  WriteTable43Run(*s_, 8);
  const std::vector<std::string> lines = Lines(3);
  ASSERT_EQ(28u, lines.size());
  EXPECT_EQ("    |  801 |  HOT  ", lines[0].substr(0, 19));
  EXPECT_EQ("    |  802 |", lines[1].substr(0, 12));
  EXPECT_EQ("    |  827 |", lines[26].substr(0, 12));
  auto noise_cells = [](const char* a, const char* b, const char* c) {
    return At({{1, "|"}, {5, a}, {17, "|"}, {21, b}, {33, "|"}, {37, c}, {49, "| "}});
  };
  EXPECT_EQ(noise_cells("DRY", "DAY", "LOT A"), lines[0].substr(123));
  EXPECT_EQ(noise_cells("DRY", "DAY", "LOT B"), lines[1].substr(123));
  // A row's index is 9a + 3b + c with the levels counted from 0: index 3 is the second level of
  // OPERATOR, index 9 the second of HUMIDITY, and index 26 the last level of all three.
  EXPECT_EQ(noise_cells("DRY", "LATE", "LOT A"), lines[3].substr(123));
  EXPECT_EQ(noise_cells("DAMP", "DAY", "LOT A"), lines[9].substr(123));
  EXPECT_EQ(noise_cells("WET", "NIGHT", "LOT C"), lines[26].substr(123));
  EXPECT_EQ("    |" + std::string(118, '-') + "||" + std::string(46, '-') + "|", lines[27]);
}

// NF = 6 with one noise factor in slot 7: the cell joins the blank level
// name of the free column with the noise level, and the run ends with an
// empty-cell line up to slot 7.
TEST_F(DesignTablesTest, Table43NoiseInSlotSevenOfSixFactors) {
  Start(6, kKestrel);
  AddNoise(1, "HUMIDITY", 7, {"DRY", "WET"});
  SetLayout(4, 2, 10, 7);
  WriteTable43Head(*s_);
  WriteTable43Run(*s_, 1);
  const std::vector<std::string> lines = Lines(3);
  // Six lines of head, four conditions, the empty-cell line and the rule.
  ASSERT_EQ(12u, lines.size());
  EXPECT_EQ(At({{1, "    ."},
                {19, " TABLE 4.3 EXPERIMENTER'S LOG"},
                {108, "||     ( NOISE CAPTURING )  MEASUREMENTS"},
                {156, "||"}}),
            lines[0]);
  EXPECT_EQ("    |" + std::string(102, '-') + "|" + std::string(47, '-') + "|", lines[1]);
  // The bars at 140 and 156 are there although only slot 7 has a noise factor: the measurement
  // part of the head is three slots wide in any case.
  EXPECT_EQ(At({{1, "    | No."},
                {12, "|"},
                {14, "  TEMPERATUR"},
                {28, "|"},
                {30, "  PRESSURE"},
                {44, "|"},
                {46, "  SPEED"},
                {60, "|"},
                {63, "  FEED"},
                {76, "|"},
                {79, "  COOLANT"},
                {92, "|"},
                {95, "  TOOL"},
                {108, "|"},
                {111, "HUMIDITY"},
                {124, "|"},
                {140, "|"},
                {156, "|"}}),
            lines[3]);
  // L4 column 1 gives the one noise factor the levels 1, 1, 2, 2.
  const char* const kNoise[4] = {"DRY", "DRY", "WET", "WET"};
  for (int q = 0; q < 4; ++q) {
    // The free column's blank level name fills columns 112 to 117, so the noise name starts at
    // 118, six columns later than in a slot above seven, where it follows its bar by four.
    EXPECT_EQ(At({{1, "    |  1" + std::to_string(q + 1)},
                  {12, "|  COLD"},
                  {28, "|"},
                  {32, "LOW"},
                  {44, "|"},
                  {48, "SLOW"},
                  {60, "|"},
                  {64, "THIN"},
                  {76, "|"},
                  {80, "OIL"},
                  {92, "|"},
                  {96, "STEEL"},
                  {108, "|"},
                  {118, kNoise[q]},
                  {124, "| "}}),
              lines[6 + q]);
  }
  EXPECT_EQ(At({{1, "    |"},
                {12, "|"},
                {28, "|"},
                {44, "|"},
                {60, "|"},
                {76, "|"},
                {92, "|"},
                {108, "|"},
                {124, "|"}}),
            lines[10]);
  EXPECT_EQ("    |" + std::string(102, '-') + "||" + std::string(46, '-') + "|", lines[11]);
}

// A noise factor sharing column C: its cell holds the control level name
// followed by the noise level name, 12 characters from column 48.
TEST_F(DesignTablesTest, Table43NoiseSharingAControlColumn) {
  AddNoise(1, "OPERATOR", 3, {"DAY", "NIGHT"});
  SetLayout(4, 2, 10, 7);
  // Run 3 has level 2 in column C, so the control part of the shared cell is FAST.
  WriteTable43Run(*s_, 3);
  const std::vector<std::string> lines = Lines(3);
  ASSERT_EQ(6u, lines.size());
  const char* const kNoise[4] = {"DAY   ", "DAY   ", "NIGHT ", "NIGHT "};
  for (int q = 0; q < 4; ++q) {
    EXPECT_EQ("    |  3" + std::to_string(q + 1), lines[q].substr(0, 9));
    // The 17 characters are columns 44 to 60: a bar, three blanks, six for the control name, six
    // for the noise name and the closing bar.
    EXPECT_EQ(std::string("|   FAST  ") + kNoise[q] + "|", lines[q].substr(43, 17)) << q;
    EXPECT_EQ("| ", lines[q].substr(123));
  }
  // The last bar stands in column 124 and one blank follows it.
  EXPECT_EQ(125u, lines[0].size());
  EXPECT_EQ(At({{1, "    |"},
                {12, "|"},
                {28, "|"},
                {44, "|"},
                {60, "|"},
                {76, "|"},
                {92, "|"},
                {108, "|"},
                {124, "|"}}),
            lines[4]);
}

// A level name that ends in the first byte of a UTF-8 character and a noise
// level name that starts with its continuation byte make one character in
// the cell: the cell's bar stays on the row, at its column.
TEST_F(DesignTablesTest, Table43SharedCellCountsAJoinedCharacterOnce) {
  // The literal is split because a hex escape takes in every hex digit after it: written as one,
  // the D and A of DAY would become part of the escape.
  const std::string continued_day =
      "\xA9"
      "DAY";
  AddNoise(1, "OPERATOR", 3, {continued_day, "NIGHT"});
  SetLayout(4, 2, 10, 7);
  // All three levels get the name, so the cell does not depend on which level run 3 has in column
  // C.
  for (int l = 1; l <= 3; ++l) s_->COLLEVNAME[3][l] = "FAST \xC3";
  WriteTable43Run(*s_, 3);
  const std::vector<std::string> lines = Lines(3);
  ASSERT_EQ(6u, lines.size());
  // The two bytes C3 A9 are one character, so the cell's 17 columns take 18 bytes here. The noise
  // name is padded with three blanks to keep the bar in its column.
  EXPECT_EQ("|   FAST \xC3" + continued_day + "   |", lines[0].substr(43, 18));
  // Before NIGHT the lone first byte is not continued and counts as a column of its own, so 17
  // bytes fill the 17 columns.
  EXPECT_EQ("|   FAST \xC3NIGHT |", lines[2].substr(43, 17));
}

}  // namespace

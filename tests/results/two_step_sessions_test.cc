// Tests of the two-step optimisation in whole sessions: the console block of
// --target-beta, the HTML report's section and the JSON results' two_step
// object, for both programs and both analyses.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "analysis/analyse_variance.h"
#include "tests/support/option_session.h"

namespace {

// A HARRIER experiment of four factors, two signal levels (1, 2) and two
// readings at each, whose runs have the sensitivity base + sum of
// effect(c) * (-1 at level 1, +1 at level 2) over the seven columns, dB, and
// the error variance 10^(v / 10) with v = -20 + the same sum over
// ve_effect: the readings b - d, b + d, 2b - d, 2b + d give the slope b
// and the error variance 4 d^2 / 3.
std::map<std::string, std::string> Experiment(const std::array<double, 8>& effect,
                                              const std::array<double, 8>& ve_effect) {
  std::string data = "OUTPUT\nUNIT\n2\n1,2\n2\n";
  for (int run = 1; run <= kRuns; ++run) {
    double db = 8;
    double v = -20;
    for (int c = 1; c <= kColumns; ++c) {
      const int* high = ColumnRunSets[c][2];
      const double sign = std::find(high, high + 4, run) != high + 4 ? 1 : -1;
      db += sign * effect[static_cast<std::size_t>(c)];
      v += sign * ve_effect[static_cast<std::size_t>(c)];
    }
    const double b = std::pow(10.0, db / 20);
    const double d = std::sqrt(3 * std::pow(10.0, v / 10) / 4);
    char lines[128];
    std::snprintf(lines, sizeof lines, "%.6f,%.6f\n%.6f,%.6f\n", b - d, b + d, 2 * b - d,
                  2 * b + d);
    data += lines;
  }
  return {{"SAMPLB.PAR",
           "ADJUSTMENT STUDY\n4\nA,ALPHA,2,LOW,HIGH\nB,BRAVO,2,LOW,HIGH\nC,CHARLIE,2,LOW,HIGH\n"
           "D,DELTA,2,LOW,HIGH\nP,SIGNAL\n2\n1,2\n0\n"},
          {"SAMPLB.DAT", data}};
}

std::map<std::string, std::string> Sample(const char* base) {
  return {{std::string(base) + ".PAR", ReadSourceFile(std::string("samples/") + base + ".PAR")},
          {std::string(base) + ".DAT", ReadSourceFile(std::string("samples/") + base + ".DAT")}};
}

// Every factor but D moves the sensitivity, and only A's error variance
// moves with it: A, B and C kept in both analyses, and A's S/N Delta is the
// least per dB of its sensitivity Delta.
const auto kBothFallback =
    Experiment({0, 1.0, 0.5, 0.4, 0.05, 0, 0, 0}, {0, 0.7, 0, 0, 0, 0, 0, 0});
// The sensitivity moves with the columns without a factor only: no factor
// can adjust, while A and B move the S/N ratio.
const auto kNoAdjustment =
    Experiment({0, 0.001, 0.002, 0.003, 0.004, 0.05, 0.05, 0.05}, {0, -1.0, -0.8, 0, 0, 0, 0, 0});

const std::vector<std::string> kKestrelSn = {"0", "", "", "3", "1,1,1,1,1,1,1", "0,0,0,0,0,0,0",
                                             ""};
const std::vector<std::string> kKestrelBeta = {"0", "", "", "4", "1,1,1,1,1,1,1", "0,0,0,0,0,0,0",
                                               ""};
const std::vector<std::string> kHarrierSn = {"0", "", "", "3", "1,1,1,1", "0,0,0,0", ""};
const std::vector<std::string> kHarrierBeta = {"0", "", "", "4", "1,1,1,1", "0,0,0,0", ""};

struct Case {
  const char* name;
  const ProgramVariant* variant;
  std::map<std::string, std::string> inputs;
  std::vector<std::string> answers;
  double target;
  std::vector<const char*> console;  // lines of the block, in order; none: no block
  std::vector<const char*> json;     // texts of the JSON results
  std::vector<const char*> html;     // texts of the HTML report
};

const Case kCases[] = {
    {"kestrel, S/N, target between the levels",
     &kKestrel,
     Sample("SAMPLA"),
     kKestrelSn,
     2.5,
     {" TWO-STEP OPTIMISATION: TARGET BETA = 2.5 ",
      " D-  ANODE AREA       .282368     .175651      ADJUSTMENT",
      " ADJUSTMENT FACTOR D-  ANODE AREA", " PREDICTED BETA AT D1 =  2.5181   AT D2 =  2.4677 ",
      " THE TARGET IS MET AT  .357201 OF THE WAY FROM D1 TO D2,",
      " A SETTING BETWEEN THE LEVELS MUST BE CONFIRMED",
      " TWO-STEP SETTINGS = (A1 B1 C2 D1 E1 F2 G1 )"},
     {"\"target_beta\": 2.5", "\"adjustment\": {\n      \"code\": \"D\"", "\"fraction\": 0.357",
      "\"settings\": [1, 1, 2, 1, 1, 2, 1]"},
     {"<h2>Two-step optimisation</h2>", "<table id=\"response-sigma\">",
      "Fraction of the way from level 1 to level 2", "<td>A1 B1 C2 D1 E1 F2 G1</td>"}},
    {"kestrel, beta, target below the levels",
     &kKestrel,
     Sample("SAMPLA"),
     kKestrelBeta,
     2.4,
     {" THE TARGET LIES OUTSIDE THE LEVELS: D2 IS NEARER, TARGET - BETA = -.06771",
      " TWO-STEP SETTINGS = (A1 B1 C2 D2 E1 F2 G1 )"},
     {"\"fraction\": null", "\"level\": 2,"},
     {"Target less the beta at the nearer level"}},
    {"kestrel, S/N, target above the levels",
     &kKestrel,
     Sample("SAMPLA"),
     kKestrelSn,
     2.6,
     {" THE TARGET LIES OUTSIDE THE LEVELS: D1 IS NEARER, TARGET - BETA =  .08187"},
     {"\"fraction\": null", "\"level\": 1,"},
     {}},
    {"harrier, beta, its adjustment factor",
     &kHarrier,
     Sample("SAMPLB"),
     kHarrierBeta,
     30,
     {" ADJUSTMENT FACTOR A-  DIAPHRAGM ", " TWO-STEP SETTINGS = (A2 B2 C2 D1 )"},
     {"\"role\": \"adjustment\"", "\"code\": \"A\",\n      \"name\": \"DIAPHRAGM\""},
     {}},
    {"harrier, a factor of both analyses adjusts",
     &kHarrier,
     kBothFallback,
     kHarrierSn,
     std::pow(10.0, 8.3 / 20),
     {" ADJUSTMENT FACTOR A-  ALPHA      (KEPT IN BOTH ANALYSES)", " THE TARGET IS MET AT  .199999",
      " IT LEAVES ITS S/N OPTIMUM FOR THE TARGET, AT A COST OF  .6000",
      " TWO-STEP SETTINGS = (A1 B2 C2 D1 )"},
     {"\"role\": \"both\",\n      \"predicted_sensitivity_db\"", "\"sn_cost_db\": 0.6"},
     {"Predicted S/N given up by leaving its S/N optimum"}},
    {"harrier, no factor can adjust",
     &kHarrier,
     kNoAdjustment,
     kHarrierSn,
     2.5,
     {" A-  ALPHA            2.0",
      " NO ADJUSTMENT FACTOR: NONE IS KEPT IN THE SENSITIVITY ANALYSIS ALONE,",
      " AND NONE KEPT IN BOTH HAS A SENSITIVITY DELTA ABOVE 0",
      " TWO-STEP SETTINGS = (A2 B2 C1 D1 )"},
     {"\"adjustment\": null,\n    \"adjustment_note\": \"no factor can adjust", "\"role\": \"sn\"",
      "\"additivity\": \"failure\""},
     {"no adjustment, no factor can adjust"}},
    {"kestrel, no target",
     &kKestrel,
     Sample("SAMPLA"),
     kKestrelSn,
     0,
     {},
     {"\"target_beta\": null", "\"adjustment\": null\n", "\"predicted_beta\": 2.5181"},
     {"No target slope was given"}},
    {"kestrel, stopped before the nominal settings",
     &kKestrel,
     Sample("SAMPLA"),
     {"0", "", "", "3"},
     2.5,
     {},
     {"\"settings\": null", "\"settings_note\": \"the session stopped before the nominal",
      "\"adjustment_note\": \"there are no two-step settings"},
     {"No two-step settings: the session stopped"}},
};

// Whether |lines| follow one another, each whole, in |text|'s lines.
bool HasLinesInOrder(const std::string& text, const std::vector<const char*>& lines,
                     std::string* missing) {
  std::size_t at = 0;
  for (const char* line : lines) {
    const std::size_t found = text.find("\n" + std::string(line), at);
    if (found == std::string::npos) {
      *missing = line;
      return false;
    }
    at = found + 1;
  }
  return true;
}

TEST(TwoStepSessionTest, ConsoleBlockPageSectionAndJson) {
  std::map<std::string, std::string> two_step;  // the JSON's two_step object, by case
  for (const Case& c : kCases) {
    const OptionRun run = RunWithOptions(*c.variant, {2001, 3, 15, 14, 5, 30}, c.inputs, c.answers,
                                         {false, true, true, "", c.target});
    const std::string prefix = c.variant == &kKestrel ? "SAMPLA" : "SAMPLB";
    const std::string letter = c.answers[3] == "3" ? "L" : "B";
    const std::string json = run.fake->files.Get(prefix + letter + "R.JSON");
    const std::string html = run.fake->files.Get(prefix + letter + "R.HTML");
    const std::string console = run.fake->console.transcript();
    std::string missing;
    if (c.console.empty()) {
      EXPECT_EQ(std::string::npos, console.find("TWO-STEP")) << c.name;
    } else {
      EXPECT_TRUE(HasLinesInOrder(console, c.console, &missing))
          << c.name << ": " << missing << "\n"
          << console;
      // The block stands after the settings dialogue, before the list of files.
      EXPECT_LT(console.find("? 0,0,0,0"), console.find("TWO-STEP")) << c.name;
      EXPECT_LT(console.find("TWO-STEP"), console.find("YOUR OUTPUT FILES")) << c.name;
    }
    for (const char* text : c.json) {
      EXPECT_NE(std::string::npos, json.find(text)) << c.name << ": " << text;
    }
    for (const char* text : c.html) {
      EXPECT_NE(std::string::npos, html.find(text)) << c.name << ": " << text;
    }
    const std::size_t start = json.find("\"two_step\": {");
    const std::size_t end = json.find("\n  \"comparisons\"");
    ASSERT_NE(std::string::npos, start) << c.name;
    two_step[c.name] = json.substr(start, end - start);
  }
  // The same object whichever analysis the session chose.
  const std::string sn = two_step["kestrel, S/N, target above the levels"];
  const std::string beta = two_step["kestrel, beta, target below the levels"];
  EXPECT_EQ(sn.substr(0, sn.find("\"settings\"")), beta.substr(0, beta.find("\"settings\"")));
}

TEST(TwoStepSessionTest, WithoutTheOptionTheSessionPrintsWhatItPrintedBefore) {
  // The console of a session without --target-beta and without result files
  // is that of one with result files: the block comes only with its option.
  const OptionRun plain =
      RunWithOptions(kKestrel, {2001, 3, 15, 14, 5, 30}, Sample("SAMPLA"), kKestrelSn, {});
  const OptionRun target = RunWithOptions(kKestrel, {2001, 3, 15, 14, 5, 30}, Sample("SAMPLA"),
                                          kKestrelSn, {false, false, false, "", 2.5});
  const std::string without = plain.fake->console.transcript();
  std::string with = target.fake->console.transcript();
  const std::size_t block =
      with.find("\n\n ****************************************************\n TWO-STEP");
  ASSERT_NE(std::string::npos, block);
  const std::size_t after = with.find(" ****************************************************\n",
                                      with.find("PREDICTED BETA (THE MODEL'S)"));
  with.erase(block + 1, after + 54 - block - 1);
  EXPECT_EQ(without, with);
  for (int n = 1; n <= kReportFiles; ++n) {
    const std::string name = "SAMPLAL" + std::to_string(n) + ".OUT";
    EXPECT_EQ(plain.fake->files.Get(name), target.fake->files.Get(name)) << name;
  }
}

}  // namespace

// Tests of the predicted improvement: the predictions for NOM and OPTINEW,
// the lines of both forms on the console and in file 7, and the values
// that cannot be formed.
#include "confirm/improvement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_platform.h"

namespace {

// SNCHOICE decides which of two reports CompareSettings prints. With kSnRatio it is 11 console
// lines in dB, the range being the prediction plus and minus PREDERR. With kBeta it is 12 lines,
// the range being the beta divided and multiplied by PREDRATIO.
constexpr Analysis kSn = Analysis::kSnRatio;
constexpr Analysis kBeta = Analysis::kBeta;

// Serves twice in the expected output: as a whole line, and as the end of the readings line, which
// runs straight into the asterisks without a line break.
const char kAsterisks[] =
    " *****************************************************************************";

// A KESTREL session with NF = 7 after the optimum: OVMEAN and the level
// means of each factor, factor C pooled.
struct Comparison {
  // ResetSession comes first, so that the values set after it stay. Level means, error and
  // settings are left to each test, which must give them before it calls CompareSettings.
  explicit Comparison(Analysis snchoice) : s(std::make_unique<AnalysisSession>()) {
    ResetSession(s.get(), kKestrel);
    s->NF = 7;
    s->SNCHOICE = snchoice;
    s->DATATITLE = "  THICKNESS ";
    s->report[7].Attach(&file7, "\r\n", &s->stop);
  }
  // The three entries of a factor are indexed by its setting: 0 gives the overall mean, 1 and 2
  // the level means. A factor set to 0 therefore deviates by nothing and leaves the prediction as
  // it is. Means(-7, {{-8.5f, -5.5f}}) makes MEANFACT[1] = {-7, -8.5, -5.5}.
  void Means(float ovmean, std::vector<std::array<float, 2>> means) {
    s->OVMEAN = ovmean;
    for (std::size_t k = 1; k <= means.size(); ++k) {
      s->MEANFACT[k] = {ovmean, means[k - 1][0], means[k - 1][1]};
    }
  }
  // Factors count from 1, so element 0 is only a filler: {0, 1, 2, ...} sets A to 1 and B to 2.
  void Settings(std::array<int, 8> nom, std::array<int, 8> optinew) {
    s->NOM = nom;
    s->OPTINEW = optinew;
  }
  std::vector<std::string> ConsoleLines() const { return SplitLines(fake.console.transcript()); }
  std::vector<std::string> FileLines() const {
    std::vector<std::string> lines = SplitLines(file7.text);
    // A line without its CR is reported but kept, so the comparison in the test still shows the
    // whole text.
    for (std::string& line : lines) {
      EXPECT_TRUE(line.ends_with("\r")) << line;
      if (line.ends_with("\r")) line.pop_back();
    }
    return lines;
  }

  // The session's report 7 is attached to file7, so s is declared last: members are destroyed in
  // reverse order, and the session goes before the sink and the platform.
  FakePlatform fake;
  StringSink file7;
  std::unique_ptr<AnalysisSession> s;
};

// The level means used by the prediction cases: OVMEAN -7; C is pooled, and
// its own level means must not count.
void StandardMeans(Comparison& c) {
  // Against -7, A and B each shift the prediction by -1.5 at level 1 and +1.5 at level 2, and D to
  // G by -0.25 and +0.25. C would shift it by 2, more than any other factor, so counting it by
  // mistake shows at once. All are multiples of 0.25, which floats add exactly.
  c.Means(-7, {{-8.5f, -5.5f},
               {-8.5f, -5.5f},
               {-9, -5},
               {-7.25f, -6.75f},
               {-7.25f, -6.75f},
               {-7.25f, -6.75f},
               {-7.25f, -6.75f}});
  c.s->POOLFLAG[3] = true;
  c.s->POOLED = true;
  c.s->PREDERR = 2;
  // The error of 2 dB as a ratio of betas, 10^(2/20). PREDERR and PREDRATIO are set separately, so
  // a test that changes one has to change the other to match.
  c.s->PREDRATIO = static_cast<float>(std::pow(10.0, 0.1));
}

TEST(ImprovementTest, PredictionsForNominalAndOptinew) {
  struct Case {
    const char* what;
    std::array<int, 8> nom;
    std::array<int, 8> optinew;
    float snnom;
    float snoptinew;
  };
  // The first case is -7 - 1.5 - 1.5 + 4 * 0.25 = -9, with C2 left out. In the third, D to G at
  // level 1 give -7 - 3 - 1 = -11 for both settings although C differs. In the last, A and B alone
  // move -7 to -10 or to -4.
  const Case kCases[] = {
      {"equal settings", {0, 1, 1, 2, 2, 2, 2, 2}, {0, 1, 1, 2, 2, 2, 2, 2}, -9, -9},
      {"all settings 0", {}, {}, -7, -7},
      {"pooled factor set differently",
       {0, 1, 1, 1, 1, 1, 1, 1},
       {0, 1, 1, 2, 1, 1, 1, 1},
       -11,
       -11},
      {"improvement of 6 dB", {0, 1, 1, 0, 0, 0, 0, 0}, {0, 2, 2, 0, 0, 0, 0, 0}, -10, -4},
  };
  for (const Case& c : kCases) {
    Comparison cmp(kSn);
    StandardMeans(cmp);
    cmp.Settings(c.nom, c.optinew);
    CompareSettings(*cmp.s);
    EXPECT_EQ(c.snnom, cmp.s->SNNOM) << c.what;
    EXPECT_EQ(c.snoptinew, cmp.s->SNOPTINEW) << c.what;
    // Betas are formed in both analyses, here with kSn too: a prediction of -10 dB gives
    // 10^(-10/20), about 0.316.
    EXPECT_FLOAT_EQ(static_cast<float>(std::pow(10.0, c.snnom / 20.0)), cmp.s->BETANOM) << c.what;
    EXPECT_FLOAT_EQ(static_cast<float>(std::pow(10.0, c.snoptinew / 20.0)), cmp.s->BETAOPTINEW)
        << c.what;
  }
}

TEST(ImprovementTest, EqualSettingsImproveNothing) {
  Comparison sn(kSn);
  StandardMeans(sn);
  sn.Settings({0, 1, 2, 1, 2, 1, 2, 1}, {0, 1, 2, 1, 2, 1, 2, 1});
  CompareSettings(*sn.s);
  const std::vector<std::string> lines = sn.ConsoleLines();
  ASSERT_EQ(11u, lines.size());
  // A difference of zero is printed without the blank that stands before a positive number such as
  // " 6"; the ratio on the next line keeps its blank.
  EXPECT_EQ(" IMPROVEMENT IN LINEARITY OF OPTINEW  wrt NOMINAL (IN dB) = 0       dB ", lines[7]);
  EXPECT_EQ(" IMPROVEMENT IN LINEARITY OF OPTINEW  wrt NOMINAL (IN RATIO) =  1      ", lines[8]);

  Comparison beta(kBeta);
  StandardMeans(beta);
  beta.Settings({0, 2, 2, 1, 1, 1, 1, 1}, {0, 2, 2, 1, 1, 1, 1, 1});
  CompareSettings(*beta.s);
  const std::vector<std::string> beta_lines = beta.ConsoleLines();
  ASSERT_EQ(12u, beta_lines.size());
  // One index later than in the S/N form, because the beta form has an empty line between the
  // readings and the improvement.
  EXPECT_EQ(" IMPROVEMENT IN BETA = OPTINEW-NOMINAL = 0        ", beta_lines[8]);
  EXPECT_EQ(" IMPROVEMENT IN BETA = OPTINEW/NOMINAL =  1      ", beta_lines[9]);
}

TEST(ImprovementTest, SumIsRoundedToFloatAfterEachAddition) {
  // Near 2 a float steps by 2^-22 above and 2^-23 below. Rounded after each
  // addition: 2 + 2^-22, then 2 + 2^-23 (a tie, to the even 2), then
  // 2 - 2^-23. A sum kept in double would end at exactly 2.
  Comparison c(kSn);
  const float up = 2 + 0x1p-22f;
  const float down = 2 - 0x1p-23f;
  // Both levels of a factor are equal here, so only the order of adding matters: A goes up, then B
  // and C go down. C is not pooled in this test; without its step the sum would stop at 2.
  c.Means(2, {{up, up}, {down, down}, {down, down}, {2, 2}, {2, 2}, {2, 2}, {2, 2}});
  c.Settings({0, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 1, 1, 1, 1, 1, 1});
  CompareSettings(*c.s);
  // The comparison must be exact: EXPECT_FLOAT_EQ accepts a few float steps of difference and
  // would pass for 2 as well.
  EXPECT_EQ(down, c.s->SNNOM);
  EXPECT_EQ(down, c.s->SNOPTINEW);
}

TEST(ImprovementTest, SnFormLines) {
  Comparison c(kSn);
  StandardMeans(c);
  c.Settings({0, 1, 1, 0, 0, 0, 0, 0}, {0, 2, 2, 0, 0, 0, 0, 0});
  CompareSettings(*c.s);
  const std::vector<std::string> lines = c.ConsoleLines();
  ASSERT_EQ(11u, lines.size());
  // The range is -4 - 2 to -4 + 2, from PREDERR. The improvement is -4 - (-10) = 6 dB, and as a
  // ratio 10^(6/20) = 1.9953. The last line shows OVMEAN itself.
  const std::vector<std::string> expected = {
      std::string("  THICKNESS  S/N RATIO (IN dB) FOR NOMINAL = ") + "-10     " + " dB ",
      std::string("  THICKNESS  S/N RATIO (IN dB) FOR OPTINEW = ") + "-4      " + " dB ",
      std::string("                        RANGE ==> ( ") + "-6      " + "  TO  " + "-2      " +
          " ) ",
      kAsterisks,
      "  8  (RANDOM) VERIFICATION READINGS ARE GIVEN BELOW",
      "",
      lines[6],  // the readings, tested with the verification readings
      std::string(" IMPROVEMENT IN LINEARITY OF OPTINEW  wrt NOMINAL (IN dB) = ") + " 6      " +
          " dB ",
      std::string(" IMPROVEMENT IN LINEARITY OF OPTINEW  wrt NOMINAL (IN RATIO) = ") + " 1.9953 ",
      "",
      std::string(" MEAN OF   THICKNESS  S/N RATIO (IN dB) = ") + "-7      " + " dB ",
  };
  EXPECT_EQ(expected, lines);
  // The comparison above matches lines[6] with itself, so this is the only check made here on the
  // readings line.
  EXPECT_TRUE(lines[6].ends_with(kAsterisks));
  // File 7: the readings at the moment they are written, then every line but
  // the header of the readings.
  const std::vector<std::string> in_file = {expected[3], expected[6], expected[0],
                                            expected[1], expected[2], expected[7],
                                            expected[8], expected[9], expected[10]};
  EXPECT_EQ(in_file, c.FileLines());
}

TEST(ImprovementTest, BetaFormLines) {
  // SNNOM 0 and SNOPTINEW 20: betas 1 and 10; PREDERR 6 dB is a factor
  // 10^0.3 either side of 10.
  Comparison c(kBeta);
  // A and B deviate by 5 each way: 10 - 5 - 5 = 0 and 10 + 5 + 5 = 20. The other factors have
  // level means equal to OVMEAN and are set to 0 as well.
  c.Means(10, {{5, 15}, {5, 15}, {10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 10}});
  c.s->PREDERR = 6;
  c.s->PREDRATIO = static_cast<float>(std::pow(10.0, 0.3));
  c.Settings({0, 1, 1, 0, 0, 0, 0, 0}, {0, 2, 2, 0, 0, 0, 0, 0});
  CompareSettings(*c.s);
  EXPECT_EQ(1, c.s->BETANOM);
  EXPECT_EQ(10, c.s->BETAOPTINEW);
  const std::vector<std::string> lines = c.ConsoleLines();
  ASSERT_EQ(12u, lines.size());
  // The range is 10 / 1.9953 = 5.0119 to 10 * 1.9953 = 19.9526. The improvement is given as 10 - 1
  // and as 10 / 1, and the mean beta is the overall mean turned into a beta, 10^(10/20) = 3.1623.
  const std::vector<std::string> expected = {
      std::string("  THICKNESS  BETA FOR NOMINAL = ") + " 1      ",
      std::string("  THICKNESS  BETA FOR OPTINEW = ") + " 10     ",
      std::string("                  RANGE ==> ( ") + " 5.0119 " + "  TO " + " 19.9526" + " ) ",
      kAsterisks,
      "  8  (RANDOM) VERIFICATION READINGS ARE GIVEN BELOW ",
      "",
      lines[6],  // the readings
      "",
      std::string(" IMPROVEMENT IN BETA = OPTINEW-NOMINAL = ") + " 9      " + "  ",
      std::string(" IMPROVEMENT IN BETA = OPTINEW/NOMINAL = ") + " 10     ",
      "",
      std::string(" MEAN BETA FOR    THICKNESS  =") + " 3.1623 " + "  ",
  };
  EXPECT_EQ(expected, lines);
  EXPECT_TRUE(lines[6].ends_with(kAsterisks));
  const std::vector<std::string> in_file = {expected[3],  expected[6], expected[0], expected[1],
                                            expected[2],  expected[7], expected[8], expected[9],
                                            expected[10], expected[11]};
  EXPECT_EQ(in_file, c.FileLines());
}

TEST(ImprovementTest, ValuesThatCannotBeFormedStopTheSession) {
  struct Case {
    Analysis snchoice;
    float nominal_mean;  // SNNOM with OVMEAN 0
    float optinew_mean;  // SNOPTINEW
    const char* message;
  };
  // In the S/N case the betas are out of range too, but the message names the ratio: the
  // difference of 1800 dB would be 10^90.
  const Case kCases[] = {
      // 10^(-1000/20) is 0 as a float: OPTINEW/NOMINAL would divide by 0.
      {kBeta, -1000, 0, "BETANOM IS 0, SO BETAOPTINEW / BETANOM IS A DIVISION BY ZERO"},
      // 10^(800/20) is beyond the float range.
      {kBeta, 0, 800, "BETAOPTINEW IS NOT A FINITE NUMBER"},
      {kSn, -1000, 800, "THE RATIO OPTINEW/NOMINAL IS NOT A FINITE NUMBER"},
  };
  for (const Case& c : kCases) {
    Comparison cmp(c.snchoice);
    // Only A is set, to level 1 for NOMINAL and level 2 for OPTINEW. With OVMEAN 0, its two level
    // means are the two predictions.
    cmp.Means(0,
              {{c.nominal_mean, c.optinew_mean}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
    cmp.s->PREDRATIO = 1;
    cmp.Settings({0, 1, 0, 0, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0, 0, 0});
    CompareSettings(*cmp.s);
    EXPECT_EQ(kExitError, cmp.s->stop.status) << c.message;
    EXPECT_TRUE(cmp.s->stop.message.starts_with("PREDICTED IMPROVEMENT")) << cmp.s->stop.message;
    EXPECT_TRUE(cmp.s->stop.message.ends_with(c.message)) << cmp.s->stop.message;
    // The values are checked before anything is written, so a stopped comparison leaves no partial
    // report on the console or in file 7.
    EXPECT_EQ("", cmp.fake.console.transcript()) << c.message;
    EXPECT_EQ("", cmp.file7.text) << c.message;
  }
}

}  // namespace

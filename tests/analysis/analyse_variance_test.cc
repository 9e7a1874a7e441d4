// Tests of the analysis of variance: level means, sums of squares, the
// additivity verdict and its abort, and the percent contributions.
#include "analysis/analyse_variance.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/analysis/analysis_test_support.h"

namespace {

// Feeds eight chosen run values through the variance stage and checks what it leaves in the
// session, on the console and in the report lines. Analyse puts the values into SNTCVALUE and runs
// AnalyseVariance, which goes from level means through sums of squares and the error ratio to a
// verdict, and then either on to the percentages or to a stop. The last tests call
// AverageOverRuns, AdditivityVerdict and ErrorPercent directly, to pin down limits that whole runs
// reach only by chance.
class AnalyseVarianceTest : public analysis_test::StageTest {
 protected:
  void Analyse(int nf, const ProgramVariant& variant, const std::array<float, 8>& sn) {
    Start(nf, variant);
    // Runs count from 1 while |sn| counts from 0, so sn[0] becomes the value of run 1. This must
    // come before AnalyseVariance, which takes its input from SNTCVALUE.
    for (int i = 1; i <= kRuns; ++i) s_->SNTCVALUE[i] = sn[i - 1];
    AnalyseVariance(*s_);
  }
};

TEST_F(AnalyseVarianceTest, WorkedExampleReproducesExactly) {
  Analyse(4, kHarrier, {11, 12, 15, 16, 16, 15, 16, 11});
  const AnalysisSession& s = *s_;
  // Row 0 is a filler so that |k| indexes the table directly. Factor 1 is at level 1 in runs 1 to
  // 4: (11 + 12 + 15 + 16) / 4 = 13.5.
  const float means[5][2] = {{}, {13.5f, 14.5f}, {13.5f, 14.5f}, {12.5f, 15.5f}, {14.5f, 13.5f}};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(means[k][0], s.MEANFACT[k][1]) << "factor " << k;
    EXPECT_EQ(means[k][1], s.MEANFACT[k][2]) << "factor " << k;
    EXPECT_EQ(14, s.MEANFACT[k][0]) << "factor " << k;
  }
  // The columns without a factor read OVMEAN at every level afterwards.
  for (int k = 5; k <= 7; ++k) {
    EXPECT_EQ(2, s.NLEV[k]);
    for (int l = 0; l <= 2; ++l) EXPECT_EQ(14, s.MEANFACT[k][l]) << k << "," << l;
  }
  EXPECT_EQ(14, s.OVMEAN);
  // The deviations from 14 are -3, -2, 1, 2, 2, 1, 2, -3, whose squares add up to 36. A factor's
  // sum is four runs times its squared level deviations: factor 3 gives 4 * (1.5² + 1.5²) = 18.
  EXPECT_EQ(36, s.TOTSUMSQ);
  EXPECT_EQ(2, s.FACTSQ[1]);
  EXPECT_EQ(2, s.FACTSQ[2]);
  EXPECT_EQ(18, s.FACTSQ[3]);
  EXPECT_EQ(2, s.FACTSQ[4]);
  EXPECT_EQ(18, s.MSFACT[3]);
  EXPECT_EQ(24, s.TOTFACTSQ);
  // One degree for the mean and one for each of the 4 factors; the other 3 of the 8 runs are left
  // for error, so MEANSQERR is 12 / 3 and ERRRATIO 4 / 24.
  EXPECT_EQ(5, s.DOFEXPT);
  EXPECT_EQ(3, s.DOFERR);
  EXPECT_EQ(12, s.ERRSQ);
  EXPECT_EQ(4, s.MEANSQERR);
  EXPECT_FLOAT_EQ(1.0f / 6, s.ERRRATIO);
  // Percentages are taken of TOTSUMSQ, not TOTFACTSQ: 2 / 36 is 5.6, rounded to 6, and 18 / 36 is
  // 50. They need not add up to 100, as the error keeps its share.
  const std::int16_t pct[] = {0, 6, 6, 50, 6};
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(pct[k], s.PCTFACT[k]) << "factor " << k;
  EXPECT_FALSE(s.stop.stopped());

  ExpectLines({" ", " ", " OVERALL AVERAGE =  14 ", " ERRSQ = 12  TOTSUMSQ = 36  TOTFACTSQ = 24 ",
               " DEGREES OF FREEDOM USED BY THE EXPT = 5  DEGREES OF FREEDOM FOR ERROR = 3 ",
               " MEANSQERR (PER DEGREE OF FREEDOM) = 4 ", "", " +++++++", "",
               " ANOVA ERROR IS rather high  16.6 % INDICATING poor ADDITIVITY", "", " +++++++", "",
               " TYPE <SPACEBAR> TO PROCEED"},
              ConsoleLines());
  ExpectLines(
      {" ", " MEANFACT( 1 , 1 )= 13.5 ", " MEANFACT( 1 , 2 )= 14.5 ", " MEANFACT( 2 , 1 )= 13.5 ",
       " MEANFACT( 2 , 2 )= 14.5 ", " MEANFACT( 3 , 1 )= 12.5 ", " MEANFACT( 3 , 2 )= 15.5 ",
       " MEANFACT( 4 , 1 )= 14.5 ", " MEANFACT( 4 , 2 )= 13.5 ", " ", " OVERALL AVERAGE =  14 "},
      Lines(7));
  // Exactly one wait for a key, without a time limit.
  EXPECT_EQ(std::vector<int>{0}, fake_.console.pauses());
}

TEST_F(AnalyseVarianceTest, SevenFactorsLeaveNoErrorDegreeOfFreedom) {
  // Column 1 and column 5 effects only: with NF = 7 both are factors.
  Analyse(7, kKestrel, {2, 1, 2, 1, 0, 1, 0, 1});
  const AnalysisSession& s = *s_;
  EXPECT_EQ(8, s.DOFEXPT);
  EXPECT_EQ(0, s.DOFERR);
  EXPECT_EQ(0, s.ERRSQ);
  // With no error degrees of freedom there is nothing to divide by; the stage must still give a
  // finite mean square, and it leaves out the console line for it.
  EXPECT_EQ(0, s.MEANSQERR);
  const std::int16_t pct[] = {0, 50, 0, 0, 0, 50, 0, 0};
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(pct[k], s.PCTFACT[k]) << "factor " << k;
  const std::string console = fake_.console.transcript();
  EXPECT_EQ(std::string::npos, console.find("MEANSQERR (PER DEGREE OF FREEDOM)"));
  EXPECT_NE(std::string::npos,
            console.find("\n ANOVA ERROR IS very low  0 % INDICATING excellent ADDITIVITY\n"));
}

TEST_F(AnalyseVarianceTest, PercentContributionsRoundHalfToEven) {
  // Effects 0.5 in columns 1 to 4 and 1 in column 5: FACTSQ 2, 2, 2, 2, 8
  // of TOTSUMSQ 16, so 12.5 % each for A to D.
  Analyse(7, kKestrel, {13, 10, 11, 8, 9, 10, 9, 10});
  EXPECT_EQ(16, s_->TOTSUMSQ);
  // 12.5 goes to the even 12; rounding halves up would give 13.
  const std::int16_t pct[] = {0, 12, 12, 12, 12, 50, 0, 0};
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(pct[k], s_->PCTFACT[k]) << "factor " << k;
}

TEST_F(AnalyseVarianceTest, SixFactorsTakeColumnSevenAsErrorAndARatioOfAQuarterGoesOn) {
  // Column 1 effect 1, column 7 effect 0.5 (the error): ERRRATIO = 0.25.
  Analyse(6, kKestrel, {1.5f, 1, 1, 1.5f, 0, 0.5f, 0.5f, 0});
  const AnalysisSession& s = *s_;
  EXPECT_EQ(0.75f, s.OVMEAN);
  EXPECT_EQ(2.5f, s.TOTSUMSQ);
  EXPECT_EQ(2, s.TOTFACTSQ);
  EXPECT_EQ(0.5f, s.ERRSQ);
  EXPECT_EQ(1, s.DOFERR);
  EXPECT_EQ(0.5f, s.MEANSQERR);
  EXPECT_EQ(0.25f, s.ERRRATIO);
  // The level means of column 7 would be 1 and 0.5, but no factor is assigned to it, so both
  // levels must read OVMEAN.
  EXPECT_EQ(0.75f, s.MEANFACT[7][1]);
  EXPECT_EQ(0.75f, s.MEANFACT[7][2]);
  EXPECT_EQ(80, s.PCTFACT[1]);
  EXPECT_FALSE(s.stop.stopped());
  const std::string console = fake_.console.transcript();
  EXPECT_NE(std::string::npos, console.find(" MEANSQERR (PER DEGREE OF FREEDOM) = .5 \n"));
  EXPECT_NE(std::string::npos,
            console.find("\n ANOVA ERROR IS rather high  25 % INDICATING poor ADDITIVITY\n"));
  EXPECT_NE(std::string::npos, console.find(" TYPE <SPACEBAR> TO PROCEED\n"));
}

TEST_F(AnalyseVarianceTest, ErrorTooHighAbortsWithStatus1AfterAKey) {
  // HARRIER, NF = 4: column 5 carries as much variation as column 1.
  Analyse(4, kHarrier, {2, 1, 2, 1, 0, 1, 0, 1});
  // ERRSQ is 4 - 2 = 2 over 3 degrees of freedom, and 0.667 / 2 gives a ratio of 0.333, above the
  // 0.25 limit.
  EXPECT_EQ(kExitFatal, s_->stop.status);
  EXPECT_EQ(StopKind::kVerdict, s_->stop.kind);  // the driver keeps the analysis
  EXPECT_EQ("", s_->stop.message);
  const std::vector<std::string> lines = ConsoleLines();
  // Guards the iterator arithmetic below, which takes the last ten lines.
  ASSERT_GE(lines.size(), 10u);
  ExpectLines({"", " +++++++", "",
               " ANOVA ERROR IS very very high  33.3 % INDICATING failure OF ADDITIVITY",
               " SOME FACTORS ARE INTERACTING strongly  OR SOME IMPORTANT FACTOR IS not included",
               "", " +++++++", "", " program is going to be aborted as error is TOO HIGH",
               " TYPE <CR> OR <ENTER> "},
              {lines.end() - 10, lines.end()});
  EXPECT_EQ(std::vector<int>{0}, fake_.console.pauses());
  // Column 1 would have 50 percent; the 0 shows that the stage stops before working out the
  // percentages.
  EXPECT_EQ(0, s_->PCTFACT[1]);
}

TEST_F(AnalyseVarianceTest, ErrsqKeepsItsSignWhileTheConsoleShowsItsSize) {
  // The analysed values of a seven-factor beta session: ERRSQ is only the
  // rounding residue of the evaluation order, and negative.
  Analyse(7, kKestrel,
          {11.6437359f, 10.5580463f, 12.1635265f, 11.1343651f, 10.3510475f, 11.2731123f,
           10.5241537f, 8.61843586f});
  // TOTFACTSQ comes out slightly above TOTSUMSQ here. The sign stays in ERRSQ, while MEANSQERR
  // takes the size, undivided because DOFERR is 0.
  EXPECT_FLOAT_EQ(-7.724762e-05f, s_->ERRSQ);
  EXPECT_FLOAT_EQ(7.724762e-05f, s_->MEANSQERR);
  EXPECT_NE(std::string::npos,
            fake_.console.transcript().find(
                " ERRSQ = 7.724762E-05  TOTSUMSQ = 7.999844  TOTFACTSQ = 7.999921 \n"));
}

TEST_F(AnalyseVarianceTest, EqualValuesEndWithOneLineNamingTheCause) {
  Analyse(7, kKestrel, {5, 5, 5, 5, 5, 5, 5, 5});
  // Without any variation TOTFACTSQ is 0 and the error ratio would be 0 / 0, so the stage must
  // stop before the verdict and without waiting for a key.
  EXPECT_EQ(kExitError, s_->stop.status);
  EXPECT_EQ(0u, s_->stop.message.find("ANALYSIS OF VARIANCE: TOTFACTSQ IS 0")) << s_->stop.message;
  EXPECT_EQ(std::string::npos, fake_.console.transcript().find("ANOVA ERROR"));
  EXPECT_TRUE(fake_.console.pauses().empty());
}

TEST_F(AnalyseVarianceTest, AverageOverRunsStopsAtARunNumberOfZero) {
  std::array<float, 10> values{};
  for (int i = 1; i <= 8; ++i) values[i] = static_cast<float>(i);
  // Entry 0 is not read as a run: a count of 2 averages runs 2 and 4, giving 3, and never reaches
  // the 0 in entry 3.
  std::array<int, 10> runlist{0, 2, 4, 0};
  // A start value that no average here can give, so a result left unwritten would show.
  float mean = -1;
  AverageOverRuns(*s_, values, runlist, 2, &mean);
  EXPECT_EQ(3, mean);
  EXPECT_FALSE(s_->stop.stopped());

  AverageOverRuns(*s_, values, runlist, 3, &mean);
  EXPECT_EQ(kExitFatal, s_->stop.status);
  EXPECT_EQ(StopKind::kWorded, s_->stop.kind);  // not the verdict
  ExpectLines({" ERROR FOR S() ", " JKL = 3  S(JKL) = 0 "}, ConsoleLines());
}

TEST(AdditivityTest, VerdictThresholdsAreTheFloatValues) {
  struct Case {
    float ratio;
    Additivity verdict;
  };
  // Both limits belong to the milder verdict, and the neighbouring floats pin them to the last
  // bit. 0.1f is slightly more than the double 0.1, so a comparison with the double would turn
  // 0.1f into kPoor.
  const Case kCases[] = {
      {0, Additivity::kExcellent},    {std::nextafter(0.1f, 0.0f), Additivity::kExcellent},
      {0.1f, Additivity::kExcellent}, {std::nextafter(0.1f, 1.0f), Additivity::kPoor},
      {0.25f, Additivity::kPoor},     {std::nextafter(0.25f, 1.0f), Additivity::kFailure},
      {3, Additivity::kFailure},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.verdict, AdditivityVerdict(c.ratio)) << "ratio " << c.ratio;
  }
}

TEST(AdditivityTest, PercentIsCutToOneDecimal) {
  struct Case {
    float ratio;
    float percent;
  };
  // Cutting differs from rounding at 0.1667, which gives 16.6 and not 16.7, and at 0.09999, which
  // stays at 9.9 instead of reaching 10. A ratio below 0.001 shows as 0.
  const Case kCases[] = {{0.09999f, 9.9f}, {0.1667f, 16.6f}, {1.0f / 6, 16.6f},
                         {0.1f, 10},       {0.25f, 25},      {0.0002129467f, 0}};
  for (const Case& c : kCases) {
    EXPECT_EQ(c.percent, ErrorPercent(c.ratio)) << "ratio " << c.ratio;
  }
}

}  // namespace

// Tests of the confirmation run (--confirm): whole sessions on the fake
// platform over both programs and both analyses, the console block and its
// verdicts, the prediction against the settings comparison's, and the
// faults of the confirmation file.
#include "confirm/confirmation_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "results/json_results.h"
#include "tests/support/confirmation_cases.h"
#include "tests/support/fake_platform.h"
#include "tests/support/option_session.h"

namespace {

const char kAgrees[] = " THE CONFIRMATION RUN AGREES WITH THE PREDICTION";
const char kDisagrees[] = " THE CONFIRMATION RUN DOES NOT AGREE WITH THE PREDICTION: THE FACTOR";

// The console lines from the block's head to the line before the file list.
std::vector<std::string> Block(const OptionRun& run) {
  const std::vector<std::string> lines = SplitLines(run.fake->console.transcript());
  std::vector<std::string> block;
  bool inside = false;
  for (const std::string& line : lines) {
    if (line.starts_with(" CONFIRMATION RUN FROM")) inside = true;
    if (line == " YOUR OUTPUT FILES ARE :- ") break;
    if (inside) block.push_back(line);
  }
  return block;
}

TEST(ConfirmationCheckTest, VerdictsOfConfirmationFiles) {
  for (const VerdictCase& c : VerdictCases()) {
    SCOPED_TRACE(c.what);
    const OptionRun run = RunConfirmation(c.experiment(), c.snchoice, c.file);
    ASSERT_EQ(0, run.status) << run.session->stop.message;
    const ConfirmationCheck& check = run.session->confirmation;
    ASSERT_TRUE(check.made);
    EXPECT_EQ(c.verdict == Verdict::kInside, check.inside);
    if (c.verdict == Verdict::kAbove) {
      EXPECT_GT(check.observed, check.range_high);
    }
    if (c.verdict == Verdict::kBelow) {
      EXPECT_LT(check.observed, check.range_low);
    }
    // The distance in dB has the sign of the side the observed value lies on.
    if (c.verdict != Verdict::kInside) {
      EXPECT_EQ(c.verdict == Verdict::kAbove, check.distance_db > 0) << check.distance_db;
    }
    const std::vector<std::string> block = Block(run);
    ASSERT_GE(block.size(), 3u);
    // The verdict's lines, an empty line and the file list's blank line end the block.
    const std::size_t verdict_line = block.size() - (check.inside ? 3 : 4);
    EXPECT_EQ(check.inside ? kAgrees : kDisagrees, block[verdict_line]);
    EXPECT_TRUE(block[verdict_line - 1].starts_with(" OBSERVED - PREDICTED (IN dB) = "))
        << block[verdict_line - 1];
    // The same verdict in the result files.
    const std::string prefix = run.session->REPORTPREFIX;
    EXPECT_NE(std::string::npos,
              run.fake->files.Get(prefix + "R.JSON")
                  .find(check.inside ? "\"inside\": true" : "\"inside\": false"));
    EXPECT_NE(std::string::npos,
              run.fake->files.Get(prefix + "R.HTML")
                  .find(check.inside ? "The confirmation run agrees with the prediction."
                                     : "The confirmation run does not agree with the prediction"));
  }
}

TEST(ConfirmationCheckTest, ConsoleBlockOfBothAnalyses) {
  const std::string sample = ReadSourceFile(kSampleFile);
  ExpectLines({" CONFIRMATION RUN FROM T.CNF", " SETTINGS = (A1 B1 C2 D1 E1 F2 G1 )",
               " SIGNAL LEVELS = 3   READINGS AT EACH SIGNAL LEVEL = 4 ",
               " BETA =  2.4532    ERROR VARIANCE =  .006883", "",
               "  THICKNESS  S/N RATIO (IN dB) OBSERVED  =  29.4165 dB ",
               "  THICKNESS  S/N RATIO (IN dB) PREDICTED =  30.1473 dB ",
               "                        RANGE ==> (  29.2514  TO   31.0432 ) ",
               " OBSERVED - PREDICTED (IN dB) = -.730824 dB ", kAgrees, "", " "},
              Block(RunConfirmation(KestrelSeven(), 3, sample)));
  ExpectLines({" CONFIRMATION RUN FROM T.CNF", " SETTINGS = (A1 B1 C2 D1 E1 F2 G1 )",
               " SIGNAL LEVELS = 3   READINGS AT EACH SIGNAL LEVEL = 4 ",
               " BETA =  2.4532    ERROR VARIANCE =  .006883", "",
               "  THICKNESS  BETA SENSITIVITY (IN dB) OBSERVED  =  7.7947  dB ",
               "  THICKNESS  BETA SENSITIVITY (IN dB) PREDICTED =  8.0215  dB ",
               "  THICKNESS  BETA OBSERVED  =  2.4532 ", "  THICKNESS  BETA PREDICTED =  2.5181 ",
               "                  RANGE ==> (  2.5009   TO  2.5355  ) ",
               " OBSERVED - PREDICTED (IN dB) = -.226835 dB ", kDisagrees,
               " EFFECTS MAY NOT ADD UP; CHECK FOR INTERACTIONS OR A FACTOR LEFT OUT", "", " "},
              Block(RunConfirmation(KestrelSeven(), 4, sample)));
}

// The confirmation's prediction and range are those of a settings
// comparison for the same settings (the sample's A1 B1 C2 D1 E1 F2 G1), a
// pooled factor's level counting for nothing: under the S/N ratio the
// comparison sets the pooled D and G to 2, under the beta sensitivity the
// pooled B, E and G.
TEST(ConfirmationCheckTest, PredictionIsTheSettingsComparisonsForTheSameSettings) {
  const std::string sample = ReadSourceFile(kSampleFile);
  for (const auto& [snchoice, settings] :
       {std::pair{3, "1,1,2,2,1,2,2"}, std::pair{4, "1,2,2,1,2,2,2"}}) {
    SCOPED_TRACE(snchoice);
    const OptionRun run = RunConfirmation(KestrelSeven(), snchoice, sample, {settings});
    ASSERT_EQ(0, run.status) << run.session->stop.message;
    const AnalysisSession& s = *run.session;
    EXPECT_EQ(s.SNOPTINEW, s.confirmation.predicted_db);
    if (snchoice == 4) {
      EXPECT_EQ(s.BETAOPTINEW, s.confirmation.predicted);
    }
    // The comparison's range line, written before the verification readings.
    const std::vector<std::string> lines = SplitLines(run.fake->console.transcript());
    std::vector<std::string> ranges;
    for (const std::string& line : lines) {
      if (line.find(" RANGE ==> ( ") != std::string::npos) ranges.push_back(line);
    }
    ASSERT_EQ(2u, ranges.size());
    EXPECT_EQ(ranges[0], ranges[1]);
  }
}

TEST(ConfirmationCheckTest, ItemsAfterTheLastReadingAreNamedAndTheCheckIsMade) {
  const OptionRun run = RunConfirmation(
      HarrierFour(), 3,
      "1,1,1,1\n3\n15.9,16.1,15.8\n31.2,31.0,31.4\n46.6,46.9,46.5\n62.1,61.8,62.4\n62.0,7\n");
  ASSERT_EQ(0, run.status) << run.session->stop.message;
  EXPECT_TRUE(run.session->confirmation.made);
  const std::string warning =
      " WARNING --  2 MORE ITEMS IN T.CNF AFTER THE LAST READING; CHECK FOR AN EXTRA OR A "
      "MISSING READING \n";
  const std::string& transcript = run.fake->console.transcript();
  const std::size_t at = transcript.find(warning);
  ASSERT_NE(std::string::npos, at) << transcript;
  // Once the signal levels are known, before the runs are read.
  EXPECT_LT(transcript.find(" SIGNAL LEVEL( 4 )"), at);
  EXPECT_GT(transcript.find("EXPT NO. =  1"), at);
  // Again at the end, on screen with the list of report files.
  EXPECT_NE(std::string::npos, transcript.find(warning + " YOUR OUTPUT FILES ARE :- \n"));
  ASSERT_EQ(1u, run.session->warnings.size());
  EXPECT_EQ("confirmation-run", run.session->warnings[0].stage);
}

// The verdict's range holds both its ends and nothing beyond them.
TEST(ConfirmationCheckTest, BothEndsOfTheRangeBelongToIt) {
  const float low = 29.2514f;
  const float high = 31.0432f;
  struct Case {
    float value;
    bool inside;
  };
  const Case kCases[] = {{low, true},
                         {high, true},
                         {30, true},
                         {std::nextafter(low, 0.0f), false},
                         {std::nextafter(high, 40.0f), false}};
  for (const Case& c : kCases) {
    EXPECT_EQ(c.inside, WithinRange(c.value, low, high)) << c.value;
  }
  EXPECT_TRUE(WithinRange(2, 2, 2));
}

// A prediction whose range does not fit a float is no range to judge by:
// under the beta sensitivity the high end, PREDRATIO times the predicted
// beta, overflows first. The check stops with one line and writes nothing;
// a range just inside the float's limit is judged.
TEST(ConfirmationCheckTest, PredictionWithAnInfiniteEndIsRefused) {
  struct Case {
    float predratio;
    bool refused;
  };
  for (const Case& c : {Case{10, true}, Case{1.5f, false}}) {
    FakePlatform fake;
    auto s = std::make_unique<AnalysisSession>();
    ResetSession(s.get(), kKestrel);
    s->NF = 7;
    s->SNCHOICE = Analysis::kBeta;
    s->DATATITLE = "  THICKNESS ";
    s->K = 3;
    s->M = {0, 1, 2, 3};
    s->confirm_name = "T.CNF";
    s->confirm_levels = {0, 1, 1, 1, 1, 1, 1, 1};
    s->confirm_r = 2;
    s->confirm_readings = {2.4f, 2.5f, 4.9f, 5.0f, 7.4f, 7.5f};
    // A predicted beta of 10^38, near the float's largest value.
    s->OVMEAN = 760;
    for (std::size_t k = 1; k <= 7; ++k) s->MEANFACT[k] = {760, 760, 760};
    s->PREDRATIO = c.predratio;
    CheckConfirmationRun(*s);
    SCOPED_TRACE(c.predratio);
    EXPECT_EQ(c.refused, s->stop.stopped());
    EXPECT_EQ(!c.refused, s->confirmation.made);
    if (c.refused) {
      EXPECT_EQ("CONFIRMATION RUN (T.CNF): THE PREDICTION FOR ITS SETTINGS IS NOT A FINITE NUMBER",
                s->stop.message);
      EXPECT_EQ("", fake.console.transcript());
    } else {
      EXPECT_TRUE(std::isfinite(s->confirmation.range_high));
    }
  }
}

// A fault of the confirmation file: the one line that ends the session
// (status 2) and when it comes.
enum class When { kBeforeAnyQuestion, kBeforeTheReportFiles, kAfterTheSettings };

struct FaultCase {
  const char* what;
  std::string name;  // the name given to --confirm
  const char* file;  // T.CNF's content, or null for no such file
  int snchoice;
  When when;
  std::string message;
};

TEST(ConfirmationCheckTest, FaultsEndTheSessionWithOneLine) {
  const std::string kNumber =
      "; expected a number of the confirmation run (a level of its settings, its number of "
      "readings at each signal level or a reading)";
  const std::string kLevel = "; expected the level of factor ";
  const std::string kCount =
      "; expected the number of readings at each signal level of the confirmation run";
  const FaultCase kCases[] = {
      {"no such file", "T.CNF", nullptr, 3, When::kBeforeAnyQuestion,
       "T.CNF: cannot read: No such file or directory"},
      {"a folder", "../T.CNF", "", 3, When::kBeforeAnyQuestion,
       "--confirm ../T.CNF: ONLY FILES IN THE CURRENT DIRECTORY CAN BE USED"},
      {"a control character", "T\tCNF", "", 3, When::kBeforeAnyQuestion,
       "--confirm T\\x09CNF: A FILE NAME CANNOT HOLD CONTROL CHARACTERS"},
      {"an empty file", "T.CNF", "", 3, When::kBeforeAnyQuestion,
       "T.CNF: the file is empty" + kNumber},
      {"a word among the readings", "T.CNF", "1,1,2,1,1,2,1\n4\n2.5,2.4,two,2.3\n", 3,
       When::kBeforeAnyQuestion, "T.CNF:3: 'two' is not a number" + kNumber},
      {"a level 3", "T.CNF", "1,1,3,1,1,2,1\n2\n1,1,2,2,3,3\n", 3, When::kBeforeTheReportFiles,
       "T.CNF:1: '3' is not a level of factor C (1 or 2)" + kLevel +
           "C (setting 3 of 7) of the confirmation run"},
      // The file is read as written: no empty item reads 0 there.
      {"an empty item", "T.CNF", "1,1,2,1,,2,1\n2\n1,1,2,2,3,3\n", 3, When::kBeforeAnyQuestion,
       "T.CNF:1: item 5 is empty" + kNumber},
      {"a trailing comma", "T.CNF", "1,1,2,1,1,2,1\n2\n1,1,2,2,3,3,\n", 3, When::kBeforeAnyQuestion,
       "T.CNF:3: item 7 is empty" + kNumber},
      {"quoted blanks", "T.CNF", "1,1,2,1,1,2,1\n2\n1,1,2,\"  \",3,3\n", 3,
       When::kBeforeAnyQuestion, "T.CNF:3: item 4 is empty" + kNumber},
      {"a blank line between two blocks", "T.CNF",
       "1,1,2,1,1,2,1\n4\n2.53,2.38,2.47,2.34\n\n4.95,4.81,5.03,4.88\n7.42,7.26,7.45,7.31\n", 3,
       When::kBeforeAnyQuestion, "T.CNF:4: the line is empty" + kNumber},
      {"a line of blanks at the end", "T.CNF", "1,1,2,1,1,2,1\n2\n1,1,2,2,3,3\r\n \t\r\n", 3,
       When::kBeforeAnyQuestion, "T.CNF:4: the line is empty" + kNumber},
      {"a file of blank lines", "T.CNF", "\n\n\n", 3, When::kBeforeAnyQuestion,
       "T.CNF:1: the line is empty" + kNumber},
      {"a level 0", "T.CNF", "1,1,2,1,0,2,1\n2\n1,1,2,2,3,3\n", 3, When::kBeforeTheReportFiles,
       "T.CNF:1: '0' is not a level of factor E (1 or 2)" + kLevel +
           "E (setting 5 of 7) of the confirmation run"},
      {"a level 1.5", "T.CNF", "1,1.5,2,1,1,2,1\n2\n1,1,2,2,3,3\n", 3, When::kBeforeTheReportFiles,
       "T.CNF:1: '1.5' is not a whole number" + kLevel +
           "B (setting 2 of 7) of the confirmation run"},
      {"six settings for seven factors", "T.CNF", "1,1,2,1,1,2\n4\n1,1,1,1,2,2,2,2,3,3,3,3\n", 3,
       When::kBeforeTheReportFiles,
       "T.CNF:2: '4' is not a level of factor G (1 or 2)" + kLevel +
           "G (setting 7 of 7) of the confirmation run"},
      {"one reading a level", "T.CNF", "1,1,2,1,1,2,1\n1\n1,2,3\n", 3, When::kBeforeTheReportFiles,
       "T.CNF:2: '1' is not a whole number of at least 2" + kCount},
      {"more readings than the data file may hold", "T.CNF", "1,1,2,1,1,2,1\n201\n1,2,3\n", 3,
       When::kBeforeTheReportFiles,
       "T.CNF:2: '201' is not at most 200, the most readings at each of 3 signal levels" + kCount},
      {"a reading missing", "T.CNF", "1,1,2,1,1,2,1\n2\n1,1\n2,2\n3\n", 3,
       When::kBeforeTheReportFiles,
       "T.CNF:5: the file ends; expected reading 2 at signal level 3 of the confirmation run"},
      {"readings all 0", "T.CNF", "1,1,2,1,1,2,1\n2\n0,0,0,0,0,0\n", 3, When::kAfterTheSettings,
       "CONFIRMATION RUN (T.CNF): THE SLOPE IS 0, SO ITS LOGARITHM CANNOT BE FORMED"},
      {"readings on the line under the S/N ratio", "T.CNF", "1,1,2,1,1,2,1\n2\n2,2,4,4,6,6\n", 3,
       When::kAfterTheSettings,
       "CONFIRMATION RUN (T.CNF): THE ERROR VARIANCE IS 0 (EVERY READING ON THE LINE), SO THE S/N "
       "RATIO CANNOT BE FORMED"},
      {"readings too large", "T.CNF", "1,1,2,1,1,2,1\n2\n3E38,3E38,3E38,3E38,3E38,3E38\n", 4,
       When::kAfterTheSettings,
       "CONFIRMATION RUN (T.CNF): THE SUMS OF THE SLOPE ARE NOT FINITE (READINGS OR SIGNAL LEVELS "
       "TOO LARGE)"},
  };
  const Experiment e = KestrelSeven();
  for (const FaultCase& c : kCases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::string> inputs = e.inputs;
    if (c.file != nullptr) inputs["T.CNF"] = c.file;
    // An earlier session's reports, which a fault found before the report
    // files are made leaves as they were.
    const std::string prefix = c.snchoice == 4 ? "SAMPLAB" : "SAMPLAL";
    const auto report = [&](int n) { return prefix + std::to_string(n) + ".OUT"; };
    for (int n = 1; n <= 9; ++n) inputs[report(n)] = "EARLIER REPORT " + std::to_string(n) + "\r\n";
    SessionOptions options;
    options.confirm = c.name;
    const OptionRun run =
        RunWithOptions(kKestrel, {2001, 3, 15, 14, 5, 30}, inputs,
                       {"0", "", "", std::to_string(c.snchoice), e.nominal, e.end}, options);
    EXPECT_EQ(2, run.status);
    EXPECT_EQ(c.message, run.session->stop.message);
    const std::string& transcript = run.fake->console.transcript();
    const MemoryFiles& files = run.fake->files;
    if (c.when != When::kAfterTheSettings) {
      for (int n = 1; n <= 9; ++n) {
        EXPECT_EQ("EARLIER REPORT " + std::to_string(n) + "\r\n", files.Get(report(n))) << n;
      }
    }
    switch (c.when) {
      case When::kBeforeAnyQuestion:
        EXPECT_EQ(c.message + "\n", transcript);
        break;
      case When::kBeforeTheReportFiles:
        // Once the data file is open: its signal-level count is read ahead.
        EXPECT_NE(std::string::npos,
                  transcript.find("  TYPE THE FILENAME.EXT  WHICH CONTAINS MEASURED "));
        EXPECT_EQ(std::string::npos, transcript.find(" NUMBER OF SIGNAL LEVELS"));
        break;
      case When::kAfterTheSettings:
        // Every report file is complete: the last answer was read and the
        // optimum's lines are in file 9.
        EXPECT_EQ(0u, run.fake->console.answers_left());
        EXPECT_NE(std::string::npos,
                  files.Get(prefix + "9.OUT").find("STANDARD DEVIATION OF PREDICTION ERROR"));
        EXPECT_EQ(std::string::npos, transcript.find(" YOUR OUTPUT FILES ARE :- "));
        break;
    }
  }
}

// The check in the result files: the JSON's confirmation object with the
// session's values, the HTML's section above the comparisons, the plot's
// marks; null and a line when the session ended before the check; nothing
// without the option.
TEST(ConfirmationCheckTest, ResultFilesHoldTheCheck) {
  const Experiment e = KestrelSeven();
  std::map<std::string, std::string> inputs = e.inputs;
  inputs["SAMPLA.CNF"] = ReadSourceFile(kSampleFile);
  SessionOptions options;
  options.svg = options.html = options.json = true;
  options.confirm = "SAMPLA.CNF";
  const auto run = [&](const std::vector<std::string>& answers, const SessionOptions& o) {
    return RunWithOptions(kKestrel, {2001, 3, 15, 14, 5, 30}, inputs, answers, o);
  };
  const OptionRun checked = run({"0", "", "", "3", e.nominal, "1,1,2,2,1,2,2", e.end}, options);
  ASSERT_EQ(0, checked.status) << checked.session->stop.message;
  const ConfirmationCheck& c = checked.session->confirmation;
  const std::string json = checked.fake->files.Get("SAMPLALR.JSON");
  for (const std::string& member : std::vector<std::string>{
           "\"confirmation\": {", "\"file\": \"SAMPLA.CNF\"", "\"settings\": [1, 1, 2, 1, 1, 2, 1]",
           "\"readings_per_level\": 4", "[2.53, 2.38, 2.47, 2.34]",
           "\"beta\": " + JsonNumber(c.beta), "\"error_variance\": " + JsonNumber(c.error_variance),
           "\"observed_db\": " + JsonNumber(c.observed_db),
           "\"predicted_db\": " + JsonNumber(c.predicted_db),
           "\"range\": [" + JsonNumber(c.range_low) + ", " + JsonNumber(c.range_high) + "]",
           "\"inside\": true", "\"distance_db\": " + JsonNumber(c.distance_db)}) {
    EXPECT_NE(std::string::npos, json.find(member)) << member;
  }
  const std::string html = checked.fake->files.Get("SAMPLALR.HTML");
  const std::size_t section = html.find("<h2>Confirmation run</h2>");
  ASSERT_NE(std::string::npos, section);
  EXPECT_LT(section, html.find("<h2>Settings compared"));
  EXPECT_NE(std::string::npos, html.find("<td class=\"n\">29.2514 to 31.0432</td>", section));
  EXPECT_NE(std::string::npos,
            html.find("The confirmation run agrees with the prediction.", section));
  // The picture file, written as the session ends, and the page's copy.
  const std::string svg = checked.fake->files.Get("SAMPLALG.SVG");
  for (const std::string* picture : {&svg, &html}) {
    EXPECT_NE(std::string::npos, picture->find("<polygon class=\"observed\""));
    EXPECT_NE(std::string::npos, picture->find("<circle class=\"predicted\""));
  }
  // Eight panels in the width of seven, so that printed texts keep their size.
  EXPECT_NE(std::string::npos,
            svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"1090\""));

  const OptionRun cut = run({"0", "", "", "3", e.nominal}, options);
  EXPECT_EQ(2, cut.status);
  EXPECT_NE(std::string::npos, cut.fake->files.Get("SAMPLALR.JSON").find("\"confirmation\": null"));
  EXPECT_NE(std::string::npos,
            cut.fake->files.Get("SAMPLALR.HTML")
                .find("The session ended before the confirmation run was checked."));
  EXPECT_EQ(std::string::npos, cut.fake->files.Get("SAMPLALG.SVG").find("class=\"observed\""));

  SessionOptions without = options;
  without.confirm.clear();
  const OptionRun plain = run({"0", "", "", "3", e.nominal, e.end}, without);
  EXPECT_EQ(0, plain.status);
  EXPECT_EQ(std::string::npos, plain.fake->files.Get("SAMPLALR.JSON").find("\"confirmation"));
  EXPECT_EQ(std::string::npos, plain.fake->files.Get("SAMPLALR.HTML").find("Confirmation run"));
}

}  // namespace

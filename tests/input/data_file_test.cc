// Tests of the measured-data file (input/data_file): the name question,
// the two texts, the signal levels with their checks, and the readings.
#include "input/data_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "input/file_names.h"
#include "input/items.h"
#include "tests/support/fake_platform.h"

namespace {

// Drives the reading of a measured-data file through a fake console and a fake file store, then
// checks the session fields, console text, pauses and stop status that result. A test builds a
// file, usually from the five-part head, and the run helper opens it, reads the signal levels and
// then takes readings one by one, in that order. The stages share one session, whose stop state
// ends the sequence at the first failure. Status -1 means the run went through, 1 that a count
// broke a limit, and 2 that the file was missing, malformed or too short.
struct DataRun {
  std::unique_ptr<AnalysisSession> s;
  std::string transcript;
  std::vector<int> pauses;
  // Holds the readings that succeeded, so it is shorter than the number asked for when one of them
  // stops the run.
  std::vector<float> readings;
  int status() const { return s->stop.status; }  // -1: not stopped
};

// Runs the first two portions on |content| (the file RUN.DAT, BASENAME RUN,
// K = |k| from the parameter file), then reads |readings| readings.
DataRun RunData(const std::string& content, int k, int readings = 0,
                std::vector<std::string> answers = {""}, const std::string& file_name = "RUN.DAT") {
  FakePlatform fake(std::move(answers));
  // This is the one file put in the store, so a run that asks for another name finds nothing and
  // stops with status 2.
  fake.files.Put(file_name, content);
  DataRun run;
  run.s = std::make_unique<AnalysisSession>();
  ResetSession(run.s.get(), kKestrel);
  run.s->BASENAME = "RUN";
  run.s->K = k;
  // A known name set beforehand lets the tests see whether reading the signal levels replaces it.
  run.s->SIGNAME = "CURRENT";
  OpenDataFile(*run.s);
  // The levels follow the two texts in the same file, so they are read only if opening it did not
  // stop the session.
  if (!run.s->stop.stopped()) ReadSignalLevels(*run.s);
  for (int n = 0; n < readings && !run.s->stop.stopped(); ++n) {
    float value = 0;
    if (NextReading(*run.s, &value)) run.readings.push_back(value);
  }
  // Flushing comes before the transcript is taken, so that output still held by the session's
  // console is not lost from the comparison.
  run.s->console.Flush();
  run.transcript = fake.console.transcript();
  run.pauses = fake.console.pauses();
  return run;
}

// A data file head: the two texts, the count, the levels and R.
std::string Head(const std::string& count, const std::string& levels, const std::string& r) {
  return "THICKNESS\nMICRON/A\n" + count + "\n" + levels + "\n" + r + "\n";
}

bool EndsWith(const std::string& text, const std::string& tail) {
  // The length is tested first because the unsigned subtraction below would wrap round for a text
  // shorter than the tail.
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(DataFileTest, NameAnswers) {
  struct Case {
    const char* answer;
    const char* file;
  };
  // An empty answer takes the base name, and .DAT is added unless the answer already ends in it.
  // The match is case-sensitive, so "run2.dat" becomes "run2.dat.DAT".
  const Case kCases[] = {{"", "RUN.DAT"},
                         {"RUN2", "RUN2.DAT"},
                         {"RUN2.DAT", "RUN2.DAT"},
                         {"run2.dat", "run2.dat.DAT"},
                         {"A LONG NAME OF A FILE", "A LONG NAME OF A FILE.DAT"}};
  for (const Case& c : kCases) {
    EXPECT_EQ(c.file, DataFileName(c.answer, "RUN")) << c.answer;
    DataRun run = RunData(Head("1", "1", "1"), 1, 0, {c.answer}, c.file);
    EXPECT_EQ(-1, run.status()) << c.answer << ": " << run.s->stop.message;
    EXPECT_EQ(c.file, run.s->data_file->file_name()) << c.answer;
  }
  DataRun first = RunData(Head("1", "1", "1"), 1);
  // Position 0 means the question is the first thing written to the console.
  EXPECT_EQ(0u, first.transcript.find("  TYPE THE FILENAME.EXT  WHICH CONTAINS MEASURED  DATA\n"
                                      "  <CR> TO READ FROM THE DEFAULT FILE 'RUN.DAT'\n? \n"));
}

TEST(DataFileTest, SeparatorIsRefusedAndMissingFileStops) {
  // Both kinds of separator are refused and the question is asked again, until the third, empty
  // answer selects RUN.DAT. Had "sub\RUN" been accepted, the file would be missing and the status
  // 2 instead of -1.
  DataRun refused = RunData(Head("1", "1", "1"), 1, 0, {"../RUN", "sub\\RUN", ""});
  EXPECT_EQ(-1, refused.status());
  EXPECT_NE(std::string::npos,
            refused.transcript.find("? ../RUN\n ONLY FILES IN THE CURRENT DIRECTORY CAN BE USED \n"
                                    "  TYPE THE FILENAME.EXT  WHICH CONTAINS MEASURED  DATA\n"));
  EXPECT_EQ("RUN.DAT", refused.s->data_file->file_name());

  DataRun missing = RunData("", 1, 0, {"OTHER"});
  EXPECT_EQ(2, missing.status());
  EXPECT_EQ("OTHER.DAT: cannot read: No such file or directory", missing.s->stop.message);
}

TEST(DataFileTest, CentredTitle) {
  struct Case {
    const char* name;
    const char* title;
  };
  // The title is 12 characters wide. The left margin is half the free space, rounded half to even:
  // one character leaves 11, so 6 blanks go before it and 5 after. Longer names are cut to 12.
  // Length counts characters, not bytes: "DICKE ÄÖÜ" takes 12 bytes in UTF-8 but still gets its
  // margin.
  const Case kCases[] = {
      {"X", "      X     "},            // 5.5 rounds to 6
      {"ABCDE", "    ABCDE   "},        // 3.5 rounds to 4
      {"ABCDEFG", "  ABCDEFG   "},      // 2.5 rounds to 2
      {"ABCDEFGHIJK", "ABCDEFGHIJK "},  // 0.5 rounds to 0
      {"ABCDEFGHIJKL", "ABCDEFGHIJKL"},
      {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKL"},
      {"DICKE ÄÖÜ", "  DICKE ÄÖÜ "},  // 9 characters: 1.5 rounds to 2
      {"ÄÖÜÄÖÜÄÖÜÄÖÜÄÖ", "ÄÖÜÄÖÜÄÖÜÄÖÜ"},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.title, CentredTitle(c.name)) << c.name;
}

TEST(DataFileTest, TextsSkipEmptyItems) {
  // Two empty lines come before the title and two empty items after it, and none of them is taken
  // as a text. The unit is not centred: it gets one leading blank and is cut or padded to 12
  // characters in all.
  DataRun run = RunData("\n\n  THICKNESS ,,\nA VERY LONG UNIT OF BETA\n1\n1\n1\n", 1);
  ASSERT_EQ(-1, run.status()) << run.s->stop.message;
  EXPECT_EQ("  THICKNESS ", run.s->DATATITLE);
  EXPECT_EQ(" A VERY LONG", run.s->BETAUNIT);
  DataRun short_unit = RunData(Head("1", "1", "1"), 1);
  EXPECT_EQ(" MICRON/A   ", short_unit.s->BETAUNIT);

  DataRun ends = RunData("\n\nTHICKNESS\n\n", 1);
  EXPECT_EQ(2, ends.status());
  EXPECT_EQ("RUN.DAT:4: the file ends; expected the unit of beta", ends.s->stop.message);
}

TEST(DataFileTest, SignalLevels) {
  // The zeros before the 3 are passed over as counts. The 3 then agrees with K, so there is no
  // warning or pause and the signal keeps its name.
  DataRun run = RunData(Head("0\n0,3", "1,2.5,-0.05", "4"), 3);
  ASSERT_EQ(-1, run.status()) << run.s->stop.message;
  const AnalysisSession& s = *run.s;
  EXPECT_EQ(3, s.K);
  EXPECT_EQ(4, s.R);
  // The limit on readings per level is 600 / K, here 600 / 3 = 200.
  EXPECT_EQ(200, s.RMAX);
  EXPECT_EQ(2.5f, s.M[2]);
  // Labels are 8 characters wide, with the first place kept for the sign and no zero before the
  // decimal point, so -0.05 becomes "-.05" and four blanks.
  EXPECT_EQ(" 1      ", s.SIGLABEL[1]);
  EXPECT_EQ(" 2.5    ", s.SIGLABEL[2]);
  EXPECT_EQ("-.05    ", s.SIGLABEL[3]);
  EXPECT_EQ("CURRENT", s.SIGNAME);
  EXPECT_TRUE(EndsWith(run.transcript,
                       " SIGNAL LEVEL( 1 ) = 1 \n SIGNAL LEVEL( 2 ) = 2.5 \n"
                       " SIGNAL LEVEL( 3 ) =-.05 \n NUMBER OF SIGNAL LEVELS  3  and  NUMBER OF "
                       "OBSERVATIONS FOR EACH SIGNAL LEVEL = 4 \n"))
      << run.transcript;
  EXPECT_TRUE(run.pauses.empty());
}

TEST(DataFileTest, CountLimits) {
  struct Case {
    std::string head;
    int k_par;
    int status;  // -1: accepted
    int rmax;
    const char* tail;  // the end of the transcript
  };
  // Ten levels are accepted and eleven stop the run. The limit for R is 600 / K rounded to a whole
  // number, so K = 7 gives 85.7, hence 86: R = 86 passes and 87 stops. RMAX is 0 in the rows that
  // stop on the number of levels, and already set in those that stop on R.
  const Case kCases[] = {
      {Head("11", "1,2,3,4,5,6,7,8,9,10,11", "1"), 11, 1, 0,
       " NUMBER OF SIGNAL LEVELS (ABSOLUTE MAX DIM 200)\n HAS BEEN EXCEEDED.....TRY 200 OR LESS "
       "\n"},
      {Head("10", "1,2,3,4,5,6,7,8,9,10", "60"), 10, -1, 60, "SIGNAL LEVEL = 60 \n"},
      {Head("4", "1,2,3,4", "150"), 4, -1, 150, "SIGNAL LEVEL = 150 \n"},
      {Head("4", "1,2,3,4", "151"), 4, 1, 150,
       " NUMBER OF OBSERVATIONS AT EACH SIGNAL LEVEL  151 \n"
       " HAVE EXCEEDED THE MAXIMUM ALLOWED ..... 150 \n TRY LESS THAN  150 \n"},
      {Head("7", "1,2,3,4,5,6,7", "86"), 7, -1, 86, "SIGNAL LEVEL = 86 \n"},
      {Head("7", "1,2,3,4,5,6,7", "87"), 7, 1, 86, " TRY LESS THAN  86 \n"},
      {Head("1", "1", "600"), 1, -1, 600, "SIGNAL LEVEL = 600 \n"},
      {Head("-2", "", "1"), 3, 1, 0,
       " DO NOT MATCH ============>  WARNING <==============\n"
       "ERROR IN SIGNAL LEVELS !!! SIGNAL LEVELS MUST BE 2 TO 200\n"},
      // Whole-number items have no 16-bit limit: each count meets its own check.
      {Head("4", "1,2,3,4", "100000"), 4, 1, 150,
       " NUMBER OF OBSERVATIONS AT EACH SIGNAL LEVEL  100000 \n"
       " HAVE EXCEEDED THE MAXIMUM ALLOWED ..... 150 \n TRY LESS THAN  150 \n"},
      {Head("3", "1,2,3", "3.4E38"), 3, 1, 200,
       " NUMBER OF OBSERVATIONS AT EACH SIGNAL LEVEL  3.4E+38 \n"
       " HAVE EXCEEDED THE MAXIMUM ALLOWED ..... 200 \n TRY LESS THAN  200 \n"},
      {Head("40000", "", "1"), 3, 1, 0,
       " NUMBER OF SIGNAL LEVELS (ABSOLUTE MAX DIM 200)\n HAS BEEN EXCEEDED.....TRY 200 OR LESS "
       "\n"},
      {Head("3.4E38", "", "1"), 3, 1, 0, " HAS BEEN EXCEEDED.....TRY 200 OR LESS \n"},
      {Head("-3.4E38", "", "1"), 3, 1, 0,
       " DO NOT MATCH ============>  WARNING <==============\n"
       "ERROR IN SIGNAL LEVELS !!! SIGNAL LEVELS MUST BE 2 TO 200\n"},
  };
  for (const Case& c : kCases) {
    DataRun run = RunData(c.head, c.k_par);
    EXPECT_EQ(c.status, run.status()) << c.head << run.s->stop.message;
    EXPECT_EQ(c.rmax, run.s->RMAX) << c.head;
    // Comparing only the end shows that the message is the last output, with nothing written after
    // the stop.
    EXPECT_TRUE(EndsWith(run.transcript, c.tail)) << c.head << "\n" << run.transcript;
  }
}

TEST(DataFileTest, CountMismatchWarnsAndTakesTheDataFile) {
  // The parameter file says 4 levels and the data file 3. The run goes on with 3, after a warning
  // printed ahead of the first level and a single pause.
  DataRun run = RunData(Head("3", "1,2,3", "2"), 4);
  ASSERT_EQ(-1, run.status());
  EXPECT_NE(std::string::npos,
            run.transcript.find("? \n\n\n THE NUMBER SIGNAL LEVELS IN .PAR FILE AND .DAT FILE\n"
                                " DO NOT MATCH ============>  WARNING <==============\n"
                                " SIGNAL LEVEL( 1 ) = 1 \n"));
  EXPECT_EQ(3, run.s->K);
  EXPECT_EQ("  THICKNESS ", run.s->SIGNAME);  // the signal's name is replaced
  EXPECT_EQ(std::vector<int>{5}, run.pauses);
}

TEST(DataFileTest, MalformedHeadsGiveOneLine) {
  struct Case {
    std::string content;
    const char* message;
  };
  // Counts are not rounded here: 2.5 is refused, not read as 2. When items run out, the report
  // names the last line of the file, as in the final row, where both zeros are skipped and no
  // count follows.
  const Case kCases[] = {
      {Head("2.5", "1,2", "1"),
       "RUN.DAT:3: '2.5' is not a whole number; expected the number of signal levels"},
      {Head("3", "1,2,3", "0"),
       "RUN.DAT:5: '0' is not a whole number of at least 1; expected the number of readings at "
       "each "
       "signal level"},
      {Head("3", "1,2,3", "-4"),
       "RUN.DAT:5: '-4' is not a whole number of at least 1; expected the number of readings at "
       "each signal level"},
      {Head("3", "1,2,3", "2.5"),
       "RUN.DAT:5: '2.5' is not a whole number; expected the number of readings at each signal "
       "level"},
      {Head("3", "1,TWO,3", "2"),
       "RUN.DAT:4: 'TWO' is not a number; expected the value of signal level 2"},
      {"THICKNESS\nMICRON/A\n3\n1,2\n",
       "RUN.DAT:4: the file ends; expected the value of signal level 3"},
      {"THICKNESS\nMICRON/A\n0\n0\n",
       "RUN.DAT:4: the file ends; expected the number of signal levels"},
  };
  for (const Case& c : kCases) {
    DataRun run = RunData(c.content, 3);
    EXPECT_EQ(2, run.status()) << c.content;
    EXPECT_EQ(c.message, run.s->stop.message) << c.content;
  }
}

TEST(DataFileTest, ReadingsInAnyGroupingReadAlike) {
  // K = 2, R = 2: eight runs of four readings.
  std::vector<std::string> values;
  for (int n = 1; n <= 32; ++n) values.push_back(std::to_string(n) + ".5");
  std::string one_per_line;
  std::string one_line;
  std::string per_run;
  for (int n = 0; n < 32; ++n) {
    one_per_line += values[n] + "\n";
    one_line += values[n] + (n < 31 ? "," : "\r\n");
    // The three layouts also differ in line ends: LF after each value, one CR LF at the end, and a
    // lone CR after every fourth value.
    per_run += values[n] + (n % 4 == 3 ? "\r" : " , ");
  }
  std::vector<float> expected;
  for (int n = 1; n <= 32; ++n) expected.push_back(static_cast<float>(n) + 0.5f);
  for (const std::string& readings : {one_per_line, one_line, per_run}) {
    // The two extra values after the 32 readings must neither be read nor stop the run.
    DataRun run = RunData(Head("2", "1\n2", "2") + readings + "99,100\n", 2, 32);
    ASSERT_EQ(-1, run.status()) << run.s->stop.message;
    EXPECT_EQ(expected, run.readings);
  }
}

TEST(DataFileTest, BadReadingNamesItsPlace) {
  DataRun bad = RunData(Head("2", "1,2", "3") + "1,2,3\n4,5,X\n", 2, 6);
  EXPECT_EQ(2, bad.status());
  EXPECT_EQ("RUN.DAT:7: 'X' is not a number; expected reading 3 at signal level 2 of run 1",
            bad.s->stop.message);
  EXPECT_EQ(5u, bad.readings.size());

  DataRun ends = RunData(Head("2", "1,2", "3") + "1,2,3\n4,5,6\n7\n", 2, 48);
  EXPECT_EQ(2, ends.status());
  EXPECT_EQ("RUN.DAT:8: the file ends; expected reading 2 at signal level 1 of run 2",
            ends.s->stop.message);

  // An empty item reads 0.
  DataRun empty = RunData(Head("1", "1", "2") + "1.5,\n", 1, 2);
  // The comma before the line end creates the second item. Unlike the texts, a reading does not
  // skip an empty item.
  EXPECT_EQ((std::vector<float>{1.5f, 0.0f}), empty.readings);
}

}  // namespace

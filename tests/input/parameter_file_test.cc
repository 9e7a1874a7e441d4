// Tests of the parameter-file stage (input/parameter_file): the name
// question, the items and their cuts, the checks and the noise section.
#include "input/parameter_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "input/file_names.h"
#include "tests/support/fake_platform.h"

namespace {

// Five items a line, in the order the stage takes them: code, name, number of levels, two level
// names. A test that needs the first n control factors joins the first n lines.
const char* const kFactorLines[] = {
    "A,TEMP,2,LOW,HIGH\n",    "B,PH,2,ACID,NEUTRL\n",     "C,AGITATION,2,AIR,PUMP\n",
    "D,AREA,2,SMALL,LARGE\n", "E,BRIGHT,2,LITTLE,MUCH\n", "F,CONC,2,250G,300G\n",
    "G,RINSE,2,COLD,WARM\n",
};

// A parameter file with |nf| control factors, a signal factor of three
// levels and |tail| from the noise keyword on.
std::string ParFile(int nf, const std::string& tail) {
  std::string text = "PLATING TRIAL\n" + std::to_string(nf) + "\n";
  // The bound of 7 keeps the loop inside kFactorLines; a larger nf is still written as the count,
  // but with seven factor lines after it.
  for (int k = 0; k < nf && k < 7; ++k) text += kFactorLines[k];
  return text + "M,CURRENT\n3\n1A,2A,3A\n" + tail;
}

// What is left of a run once its fake platform is gone. The session is owned here, so a test may
// look at its fields for as long as it keeps the StageRun.
struct StageRun {
  std::unique_ptr<AnalysisSession> s;
  std::string transcript;
  int status() const { return s->stop.status; }  // -1: not stopped
};

// Runs the stage once, from a fresh session to its end or stop. |files| are the files that exist
// for the run, and |answers| are the replies to its questions in order; when they run out, the
// input has ended.
StageRun RunStage(const ProgramVariant& variant,
                  const std::vector<std::pair<std::string, std::string>>& files,
                  std::vector<std::string> answers) {
  // The fake is handed to no one, so it must be constructed before the session is reset and the
  // stage runs, and must live until the transcript has been copied.
  FakePlatform fake(std::move(answers));
  for (const auto& [name, content] : files) fake.files.Put(name, content);
  StageRun run;
  run.s = std::make_unique<AnalysisSession>();
  ResetSession(run.s.get(), variant);
  ReadParameterFile(*run.s);
  // Flushed before the transcript is taken, so that text the session's console still holds is part
  // of it.
  run.s->console.Flush();
  run.transcript = fake.console.transcript();
  return run;
}

// The default reply is one empty answer, which picks SAMPLA.PAR, the name |content| is stored
// under. An empty list is something else: the input then ends at the first question.
StageRun RunKestrel(const std::string& content, std::vector<std::string> answers = {""}) {
  return RunStage(kKestrel, {{"SAMPLA.PAR", content}}, std::move(answers));
}

// Matches may overlap, because the search goes on one character after the last hit: "AA" is found
// twice in "AAA".
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

// The first line of the name question. It is printed again whenever the stage asks again, so
// counting it gives the number of times the name was asked for.
const char kQuestion[] = "  TYPE THE FILENAME.EXT  WHICH CONTAINS PARAMETER DATA\n";

// Checks the rule for names twice: by calling ParameterBaseName directly, and, for accepted names,
// by a whole run that must open the file and store the same BASENAME.
TEST(ParameterFileTest, NameAnswers) {
  struct Case {
    const char* answer;
    const char* refusal;  // the line that refuses it, or null
    const char* base;     // BASENAME when accepted
  };
  // Two limits show here, both counted in characters. With .PAR in capitals, 11 characters pass
  // (ABCDEFG.PAR, cut to ABCDEF) and 12 are refused. Any other name may have 6: "sampla.par" has
  // 10, since its small extension does not count as .PAR, and is refused with the other message.
  const Case kCases[] = {
      {"", nullptr, "SAMPLA"},
      {"TRIAL", nullptr, "TRIAL"},
      {"TRIAL.PAR", nullptr, "TRIAL"},
      {"ABCDEFG.PAR", nullptr, "ABCDEF"},  // 11 characters: cut to six
      {"ABCDEFGH.PAR", " FILENAME TOO LONG, ONLY ???????.PAR ALLOWED ", nullptr},
      {"sampla.par", " FILENAME TOO LONG, ONLY NAMES WITH 6 CHAR. ALLOWED ", nullptr},
      {"ABCDEFG", " FILENAME TOO LONG, ONLY NAMES WITH 6 CHAR. ALLOWED ", nullptr},
      {"ÄÖÜßÉÈ", nullptr, "ÄÖÜßÉÈ"},  // six characters, twelve bytes
      {"ÄÖÜßÉÈ.PAR", nullptr, "ÄÖÜßÉÈ"},
      {"../TRIAL", " ONLY FILES IN THE CURRENT DIRECTORY CAN BE USED ", nullptr},
      {"A\\B", " ONLY FILES IN THE CURRENT DIRECTORY CAN BE USED ", nullptr},
      {"/X.PAR", " ONLY FILES IN THE CURRENT DIRECTORY CAN BE USED ", nullptr},
  };
  for (const Case& c : kCases) {
    std::string base;
    std::string refusal;
    // The direct call gets the default name spelled out in place of an empty answer; the run
    // further down gets the empty answer itself and has to find the default alone.
    const std::string answer = c.answer[0] == '\0' ? "SAMPLA.PAR" : c.answer;
    EXPECT_EQ(c.refusal == nullptr, ParameterBaseName(answer, &base, &refusal)) << c.answer;
    if (c.refusal != nullptr) {
      EXPECT_EQ(c.refusal, refusal) << c.answer;
      continue;
    }
    EXPECT_EQ(c.base, base) << c.answer;
    // The stage opens BASENAME.PAR.
    const std::string file = std::string(c.base) + ".PAR";
    // The file exists under the cut name alone. For the answer ABCDEFG.PAR that is ABCDEF.PAR, so
    // a stage that opened the name as typed would stop with status 2.
    StageRun run = RunStage(kKestrel, {{file, ParFile(7, "0\n")}}, {c.answer});
    EXPECT_EQ(-1, run.status()) << c.answer << ": " << run.s->stop.message;
    EXPECT_EQ(c.base, run.s->BASENAME) << c.answer;
  }
}

TEST(ParameterFileTest, RefusedNameAsksTheQuestionAgain) {
  // Two refusals of different kinds, then the default. Each reply uses up one question, hence
  // three questions and a run that goes on normally.
  StageRun run = RunKestrel(ParFile(7, "0\n"), {"ABCDEFGH.PAR", "../X", ""});
  EXPECT_EQ(3, Count(run.transcript, kQuestion));
  EXPECT_NE(std::string::npos,
            run.transcript.find("? ABCDEFGH.PAR\n FILENAME TOO LONG, ONLY ???????.PAR ALLOWED \n" +
                                std::string(kQuestion) +
                                "  <CR> TO READ FROM THE DEFAULT FILE 'SAMPLA.PAR' \n? ../X\n"));
  EXPECT_EQ(-1, run.status());
  EXPECT_EQ("SAMPLA", run.s->BASENAME);
}

TEST(ParameterFileTest, MissingFileAndEndOfInput) {
  // SAMPLA.PAR exists here, though empty; the answer asks for another file, so the stop comes from
  // opening NOFILE.PAR and not from reading an empty file.
  StageRun missing = RunKestrel("", {"NOFILE"});
  EXPECT_EQ(2, missing.status());
  EXPECT_EQ("NOFILE.PAR: cannot read: No such file or directory", missing.s->stop.message);

  StageRun no_answer = RunKestrel(ParFile(7, "0\n"), {});
  EXPECT_EQ(2, no_answer.status());
}

// The installed samples are named only when the default file of an empty
// answer is missing here and present there.
TEST(ParameterFileTest, MissingDefaultFileNamesTheInstalledSamples) {
  // KH_SAMPLES_DIR is a macro for a string literal, which the compiler joins to the literal beside
  // it.
  const std::string installed = KH_SAMPLES_DIR "/SAMPLB.PAR";
  const std::string error = "SAMPLB.PAR: cannot read: No such file or directory";
  struct Case {
    const char* answer;
    bool samples_installed;
    std::string message;
  };
  const Case kCases[] = {
      {"", true, error + "\nSAMPLB.PAR: the sample experiments are installed in " KH_SAMPLES_DIR},
      {"", false, error},
      {"SAMPLB", true, error},  // typed, not the default
  };
  for (const Case& c : kCases) {
    std::vector<std::pair<std::string, std::string>> files;
    // The sample is stored under its installed path and never as plain SAMPLB.PAR, so opening the
    // default file fails in all three cases and only the hint differs.
    if (c.samples_installed) files.emplace_back(installed, ParFile(4, "0\n"));
    const StageRun run = RunStage(kHarrier, files, {c.answer});
    EXPECT_EQ(2, run.status()) << c.answer;
    EXPECT_EQ(c.message, run.s->stop.message) << "answer [" << c.answer << "]";
  }
}

TEST(ParameterFileTest, ReadsFactorsWithTheirCuts) {
  // Packs the cutting rules into one good file. Zeros before the count of factors and before the
  // count of signal levels are skipped (0,0,7 gives 7 and 0,0,5 gives 5), and codes keep their
  // first character, so Dxyz becomes D and MA becomes M.
  const std::string content =
      "\"TITLE, WITH A COMMA\"\n0\n0,7\n"
      "A,TEMPERATURE OF BATH,2,LOWEST,HIGHEST\n"  // 20-character name, 7-character level
      "B,Größenwert-Temp,2,Öffnung,zu\n"          // UTF-8: cut at 10 and at 6 characters
      "C,\xFF"
      "ABCDEFGHIJ,2,\"A,B\",\"\"\n"  // a stray byte is one character
      "Dxyz,D,2,1,2\nE,E,2,1,2\nF,F,2,1,2\nG,G,2,1,2\n"
      "MA,SIGNAL FACTOR NAME,0,0,5,L1,L2,L3,L4,L5\n0\n";
  StageRun run = RunKestrel(content);
  ASSERT_EQ(-1, run.status()) << run.s->stop.message;
  const AnalysisSession& s = *run.s;
  EXPECT_EQ("TITLE, WITH A COMMA", s.PARTITLE);
  EXPECT_EQ(7, s.NF);
  // The count follows the empty answer directly: the skipped zeros leave nothing on the screen.
  EXPECT_NE(std::string::npos, run.transcript.find("? \n NF = 7 \n"));
  // A control factor's name is two blanks and ten characters, cut or padded to that width, 12 in
  // all; a level name is cut or padded to six.
  EXPECT_EQ("  TEMPERATUR", s.FNAME[1]);
  EXPECT_EQ("LOWEST", s.FLEVNAME[1][1]);
  EXPECT_EQ("HIGHES", s.FLEVNAME[1][2]);
  EXPECT_EQ("  Größenwert", s.FNAME[2]);
  EXPECT_EQ("Öffnun", s.FLEVNAME[2][1]);
  EXPECT_EQ("zu    ", s.FLEVNAME[2][2]);
  // The literal is split because a hex escape takes in all hex digits that follow it: written in
  // one piece, A to F would become part of \xFF. The name has 11 characters with the stray byte,
  // so the cut at ten drops the J.
  EXPECT_EQ(
      "  \xFF"
      "ABCDEFGHI",
      s.FNAME[3]);
  EXPECT_EQ("A,B   ", s.FLEVNAME[3][1]);
  EXPECT_EQ("      ", s.FLEVNAME[3][2]);
  EXPECT_EQ("D", s.FCODE[4]);
  EXPECT_EQ("  D         ", s.FNAME[4]);
  EXPECT_EQ("M", s.SIGCODE);
  EXPECT_EQ("SIGNAL FACTO", s.SIGNAME);  // cut to 12, not padded
  EXPECT_EQ(5, s.K);
  EXPECT_EQ("L5", s.SIGLABEL[5]);
  EXPECT_EQ(0, s.NNOISE);
  EXPECT_EQ(0, s.LOGSTEP);
  EXPECT_EQ(NoiseLayout::kNone, s.NZLAYOUT);
}

// Unused slots up to 7 are filled and not left empty: blank code, blank names at full width, and
// two levels like a real control factor.
TEST(ParameterFileTest, SlotsWithoutAFactor) {
  StageRun run = RunStage(kHarrier, {{"SAMPLB.PAR", ParFile(4, "0\n")}}, {""});
  ASSERT_EQ(-1, run.status()) << run.s->stop.message;
  for (int k = 5; k <= 7; ++k) {
    EXPECT_EQ(" ", run.s->FCODE[k]) << k;
    EXPECT_EQ(std::string(12, ' '), run.s->FNAME[k]) << k;
    EXPECT_EQ(2, run.s->NLEV[k]) << k;
    EXPECT_EQ("      ", run.s->FLEVNAME[k][1]) << k;
    EXPECT_EQ("      ", run.s->FLEVNAME[k][2]) << k;
  }
}

// NF is a number compared as it stands: it is not rounded, and no 16-bit
// limit refuses it before the count check.
TEST(ParameterFileTest, CountMessageOfEachProgram) {
  struct Case {
    const ProgramVariant* variant;
    const char* nf;        // the items up to the count
    const char* nf_shown;  // the " NF =" line
    bool accepted;
  };
  // The shown count keeps a place for the sign, blank for 6 and filled by the minus in " NF =-7 ",
  // and has a blank after it. Kestrel takes 6 or 7 factors, Harrier 4 or 5, so 6 is right for one
  // program and wrong for the other.
  const Case kCases[] = {
      {&kKestrel, "5", " NF = 5 ", false},
      {&kKestrel, "3", " NF = 3 ", false},
      {&kKestrel, "8", " NF = 8 ", false},
      {&kKestrel, "6", " NF = 6 ", true},
      {&kKestrel, "0\n0\n7", " NF = 7 ", true},
      {&kKestrel, "6.5", " NF = 6.5 ", false},
      {&kKestrel, "6.0E0", " NF = 6 ", true},
      {&kKestrel, "99999", " NF = 99999 ", false},
      {&kKestrel, "3.4E38", " NF = 3.4E+38 ", false},
      {&kKestrel, "-7", " NF =-7 ", false},
      {&kHarrier, "6", " NF = 6 ", false},
      {&kHarrier, "4", " NF = 4 ", true},
      {&kHarrier, "5", " NF = 5 ", true},
      {&kHarrier, "4.5", " NF = 4.5 ", false},
      {&kHarrier, "0.5\n4", " NF = .5 ", false},  // 0.5 is not 0: it is not skipped
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.variant->default_parameter_file) + " NF item " + c.nf);
    // An accepted count is followed by its factors; a refused one stops
    // before they are read.
    const std::string nf = c.nf;
    // Takes the count from the last line of |nf|: "0\n0\n7" gives 7. Without a line end rfind
    // returns npos, and npos + 1 wraps to 0, so the whole text is read: "6.0E0" gives 6.
    const int factors = c.accepted ? static_cast<int>(std::stof(nf.substr(nf.rfind('\n') + 1))) : 0;
    std::string content = "PLATING TRIAL\n" + std::string(c.nf) + "\n";
    for (int k = 0; k < factors; ++k) content += kFactorLines[k];
    content += "M,CURRENT\n3\n1A,2A,3A\n0\n";
    StageRun run = RunStage(*c.variant, {{c.variant->default_parameter_file, content}}, {""});
    const std::string message = std::string(c.nf_shown) + "\n\n\n" + c.variant->count_message_1 +
                                "\n\n" + c.variant->count_message_2 + "\n\n\n";
    if (c.accepted) {
      EXPECT_EQ(-1, run.status()) << run.s->stop.message;
      EXPECT_NE(std::string::npos, run.transcript.find(std::string(c.nf_shown) + "\n"));
      continue;
    }
    EXPECT_EQ(1, run.status());
    // If the transcript were shorter than the message, the subtraction below would wrap and substr
    // would throw; the assertion ends the test with a clear failure first.
    ASSERT_GE(run.transcript.size(), message.size());
    EXPECT_EQ(message, run.transcript.substr(run.transcript.size() - message.size()));
  }
  EXPECT_NE(std::string::npos, std::string(kKestrel.count_message_2).find("'HARRIER.EXE'"));
}

// Whole-number items have no 16-bit limit: a signal-level count of 40000
// reads 40000 labels (here the file ends before), one of -40000 none, and
// the data file's count decides later; a noise count below 0 reads no noise
// factor; a level count past the limit is named as it stands.
TEST(ParameterFileTest, WholeNumberItemsHaveNo16BitLimit) {
  std::string head = "PLATING TRIAL\n7\n";
  for (const char* line : kFactorLines) head += line;

  StageRun many = RunKestrel(head + "M,CURRENT\n40000\n1A,2A,3A\n0\n");
  EXPECT_EQ(2, many.status());
  EXPECT_EQ("SAMPLA.PAR:13: the file ends; expected the label of signal level 5",
            many.s->stop.message);

  // With no labels to read, the next item is the noise keyword, and its 0 ends the file normally.
  StageRun negative = RunKestrel(head + "M,CURRENT\n-40000\n0\n");
  ASSERT_EQ(-1, negative.status()) << negative.s->stop.message;
  EXPECT_EQ(-40000, negative.s->K);

  StageRun huge = RunKestrel(head + "M,CURRENT\n-3.4E38\n0\n");
  ASSERT_EQ(-1, huge.status()) << huge.s->stop.message;
  // The value lies far outside the range of int, so the test asks just that K stays a large
  // negative number and does not pin down which.
  EXPECT_GT(-40000, huge.s->K);

  StageRun no_noise = RunKestrel(ParFile(7, "NOISE\n-1\n0\n"));
  ASSERT_EQ(-1, no_noise.status()) << no_noise.s->stop.message;
  EXPECT_EQ(-1, no_noise.s->NNOISE);

  StageRun noise_levels = RunKestrel(ParFile(7, "NOISE\n1\nH,8,40000,A,B\n0\n"));
  EXPECT_EQ(1, noise_levels.status());
  EXPECT_NE(std::string::npos, noise_levels.transcript.find(
                                   " NUMBER OF LEVELS NOISE FACTORS CAN HAVE IS 2 OR 3 only\n"));

  StageRun levels = RunKestrel("T\n7\nA,TEMP,1E10,LOW,HIGH\n");
  EXPECT_EQ(2, levels.status());
  EXPECT_EQ("SAMPLA.PAR:3: factor A (TEMP) has 1E+10 levels; a control factor must have 2 levels",
            levels.s->stop.message);
}

// These faults stop with status 1 and explain themselves on the screen, where unreadable items
// stop with status 2 and a message in stop.message. The explanation must be the last thing
// printed, which is why the end of the transcript is compared.
TEST(ParameterFileTest, FatalNoiseMessages) {
  const std::string kCorrect = " PLEASE CORRECT IT IN THE INPUT (.PAR) FILE\n";
  struct Case {
    const char* noise;
    const char* first_line;
  };
  // The first file ends right after the 4, so the number of noise factors is checked before a
  // factor is read. Columns 0 and -3 get the message about the upper limit too. In the last case
  // both level counts are allowed and the fault is that they differ.
  const Case kCases[] = {
      {"NOISE\n4\n", " NUMBER OF NOISE FACTORS only UPTO 3 ARE ALLOWED\n"},
      {"NOISE\n1\nHUMIDITY,0,2,DRY,WET\n0\n",
       " NOISE FACTORS CAN BE ASSIGNED only UPTO COLUMN 7\n"},
      {"NOISE\n1\nHUMIDITY,-3,2,DRY,WET\n0\n",
       " NOISE FACTORS CAN BE ASSIGNED only UPTO COLUMN 7\n"},
      {"NOISE\n1\nHUMIDITY,8,4,A,B,C,D\n0\n",
       " NUMBER OF LEVELS NOISE FACTORS CAN HAVE IS 2 OR 3 only\n"},
      {"NOISE\n2\nHUMIDITY,8,2,DRY,WET\nOPERATOR,8,3,A,B,C\n0\n",
       " all NOISE FACTORS MUST HAVE same NUMBER OF LEVELS ( 2 OR 3 only )\n"},
  };
  for (const Case& c : kCases) {
    StageRun run = RunKestrel(ParFile(7, c.noise));
    EXPECT_EQ(1, run.status()) << c.noise;
    const std::string message = std::string(c.first_line) + kCorrect;
    ASSERT_GE(run.transcript.size(), message.size());
    EXPECT_EQ(message, run.transcript.substr(run.transcript.size() - message.size())) << c.noise;
  }
}

TEST(ParameterFileTest, ControlFactorWithThreeLevelsEndsAtOnce) {
  // The file ends right after the count: the stop comes before the level
  // names would be read.
  StageRun run = RunKestrel("T\n7\nA,TEMP,2,LOW,HIGH\nB,PH,2,ACID,NEUTRL\nC,AGITATION,3");
  EXPECT_EQ(2, run.status());
  EXPECT_EQ("SAMPLA.PAR:5: factor C (AGITATION) has 3 levels; a control factor must have 2 levels",
            run.s->stop.message);
}

TEST(ParameterFileTest, RecoverableErrorsAskAgainAndKeepWhatWasRead) {
  // First a file without a signal factor, then one with a mixed-case
  // keyword, then a good one with fewer signal labels.
  const std::string no_signal =
      "T1\n7\nA,AAA,2,A1,A2\nB,B,2,1,2\nC,C,2,1,2\nD,D,2,1,2\n"
      "E,E,2,1,2\nF,F,2,1,2\nG,G,2,1,2\n0,NONE\n";
  // The keyword must be 0, NOISE or noise, so "Noise" sends the stage back to the question. By
  // then the five signal labels S1 to S5 are stored, which the good file's three labels replace in
  // part.
  std::string mixed = "T2\n7\n";
  for (const char* line : kFactorLines) mixed += line;
  mixed += "S,SPEED\n5\nS1,S2,S3,S4,S5\nNoise\n2\n";
  const std::string good = "T3\n7\nA,TEMP,2,LOW,HIGH\n" + std::string(kFactorLines[1]) +
                           kFactorLines[2] + kFactorLines[3] + kFactorLines[4] + kFactorLines[5] +
                           kFactorLines[6] +
                           "M,CURRENT\n3\n1A,2A,3A\nnoise\n"
                           "1\nHUMIDITY,8,2,DRY,WET\n0\n";
  StageRun run =
      RunStage(kKestrel, {{"ONE.PAR", no_signal}, {"TWO.PAR", mixed}, {"GOOD.PAR", good}},
               {"ONE", "TWO", "GOOD"});
  ASSERT_EQ(-1, run.status()) << run.s->stop.message;
  EXPECT_NE(std::string::npos,
            run.transcript.find(" NF = 7 \n PARAMETER FILE not HAVING A SIGNAL FACTOR ???\n"
                                " ?????????????????????????????????????????????\n" +
                                std::string(kQuestion)));
  // " CHAR1$  =Noise" ends in column 15: the next print zone starts at 29.
  EXPECT_NE(std::string::npos,
            run.transcript.find(" CHAR1$  =Noise" + std::string(13, ' ') +
                                " PROCESS$ =\n PARAMETER FILE HAVING MORE DATA ???\n" + kQuestion));
  EXPECT_EQ(3, Count(run.transcript, kQuestion));
  // Items the good file contains replace the older ones, such as TEMP for AAA, while slots it does
  // not reach keep their content from the refused files.
  const AnalysisSession& s = *run.s;
  EXPECT_EQ("GOOD", s.BASENAME);
  EXPECT_EQ("T3", s.PARTITLE);
  EXPECT_EQ("  TEMP      ", s.FNAME[1]);
  EXPECT_EQ("S5", s.SIGLABEL[5]);  // beyond the good file's three labels: kept
  EXPECT_EQ("3A", s.SIGLABEL[3]);
  EXPECT_EQ("noise", s.CHAR1);
  EXPECT_EQ(1, s.NNOISE);
  EXPECT_EQ("", s.PROCESS);
}

TEST(ParameterFileTest, PrintZoneOfTheKeywordLine) {
  struct Case {
    const char* keyword;
    int blanks;
  };
  // The line is at column 15 after a 4-character keyword: a zone start, so
  // the next zone, at 29, is taken. After 18 characters (column 29) it is 43.
  const Case kCases[] = {{"ABCD", 14}, {"X", 3}, {"ABCDEFGHIJKLMNOPQR", 14}, {"Nöise", 13}};
  for (const Case& c : kCases) {
    StageRun run = RunKestrel(ParFile(7, std::string(c.keyword) + "\n"), {""});
    EXPECT_NE(
        std::string::npos,
        run.transcript.find(" CHAR1$  =" + std::string(c.keyword) +
                            std::string(static_cast<std::size_t>(c.blanks), ' ') + " PROCESS$ =\n"))
        << c.keyword;
    EXPECT_EQ(2, run.status()) << c.keyword;  // end of input at the question again
  }
}

TEST(ParameterFileTest, NoiseSlots) {
  struct Case {
    int nf;
    const char* noise;
    std::vector<int> nzcol;
    int lastslot;
  };
  // A column above NF is not kept: such factors get the slots after NF in file order, so 9,8,10
  // becomes 8,9,10, and with six factors 9 becomes 7. A column up to NF stays and takes no new
  // slot. LASTSLOT is here NF plus the new slots: 7+3, 6+1, 7+1, 7+1, 7+0.
  const Case kCases[] = {
      {7, "3\nH,9,2,DRY,WET\nO,8,2,DAY,NIGHT\nB,10,2,LOT A,LOT B\n0\n", {8, 9, 10}, 10},
      {6, "1\nH,9,2,DRY,WET\n0\n", {7}, 7},
      {7, "2\nH,8,2,DRY,WET\nO,3,2,DAY,NIGHT\n0\n", {8, 3}, 8},  // shares column 3
      {7, "2\nO,3,2,DAY,NIGHT\nH,8,2,DRY,WET\n0\n", {3, 8}, 8},
      {7, "1\nH,2,2,DRY,WET\n0\n", {2}, 7},
  };
  for (const Case& c : kCases) {
    StageRun run = RunKestrel(ParFile(c.nf, std::string("NOISE\n") + c.noise));
    ASSERT_EQ(-1, run.status()) << c.noise << run.s->stop.message;
    const AnalysisSession& s = *run.s;
    for (std::size_t n = 0; n < c.nzcol.size(); ++n) {
      // The fields of the session count from 1, the expected vector from 0.
      EXPECT_EQ(c.nzcol[n], s.NZCOL[n + 1]) << c.noise << " factor " << n + 1;
    }
    EXPECT_EQ(c.lastslot, s.LASTSLOT) << c.noise;
  }

  StageRun three = RunKestrel(ParFile(7,
                                      "NOISE\n3\nHUMIDITY,9,2,DRY,WET\nOPERATOR,8,2,DAY,NIGHT\n"
                                      "BATCH NÜMBER ONE,10,2,LOT A,LOT B\n0\n"));
  const AnalysisSession& s = *three.s;
  // The code of a new slot is the last digit of its number, so slot 10 shows as 0.
  EXPECT_EQ("8", s.FCODE[8]);
  EXPECT_EQ("9", s.FCODE[9]);
  EXPECT_EQ("0", s.FCODE[10]);
  EXPECT_EQ("HUMIDITY    ", s.FNAME[8]);
  // Two ways of indexing meet here: NZNAME goes by the noise factor's number in the file, FNAME
  // and NZLEVNAME by its slot. The third noise factor is therefore NZNAME[3] but NZLEVNAME[10].
  // Noise names use all 12 characters, without the two blanks in front of control names.
  EXPECT_EQ("BATCH NÜMBER", s.NZNAME[3]);  // 12 characters, 13 bytes
  EXPECT_EQ("BATCH NÜMBER", s.FNAME[10]);
  EXPECT_EQ("LOT A ", s.NZLEVNAME[10][1]);
  EXPECT_EQ("NIGHT ", s.NZLEVNAME[9][2]);

  StageRun six = RunKestrel(ParFile(6, "NOISE\n1\nHUMIDITY,9,2,DRY,WET\n0\n"));
  EXPECT_EQ("7", six.s->FCODE[7]);
  EXPECT_EQ("HUMIDITY    ", six.s->FNAME[7]);
  // Noise factors that the file does not have count as having one level.
  EXPECT_EQ(1, six.s->NZNLEV[2]);
  EXPECT_EQ(1, six.s->NZNLEV[3]);

  // On a shared column the control factor keeps its code and name; the noise factor adds its level
  // names in NZLEVNAME under the same slot.
  StageRun shared = RunKestrel(ParFile(7, "NOISE\n1\nHUMIDITY,3,2,DRY,WET\n0\n"));
  EXPECT_EQ("C", shared.s->FCODE[3]);
  EXPECT_EQ("  AGITATION ", shared.s->FNAME[3]);
  EXPECT_EQ("DRY   ", shared.s->NZLEVNAME[3][1]);
}

TEST(ParameterFileTest, NoiseLayoutAndLogStep) {
  struct Case {
    const char* noise;
    std::vector<std::string> answers;  // after the name answer
    bool asked;
    NoiseLayout layout;
    int comb;
    int logstep;
  };
  const char kThree3[] = "3\nA,8,3,1,2,3\nB,8,3,1,2,3\nC,8,3,1,2,3\n";
  const char kTwo2[] = "2\nH,8,2,DRY,WET\nO,8,2,DAY,NIGHT\n";
  // A choice that rounds to 0 takes the array without asking; other numbers, negative ones too,
  // ask. The reply counts as yes in any mix of capitals and with quotes around it, but must be the
  // whole word: "YESS" gives the array.
  const Case kCases[] = {
      {"0", {}, false, NoiseLayout::kL4, 4, 10},    // NZASK 0: no question
      {"0.4", {}, false, NoiseLayout::kL4, 4, 10},  // rounds to 0
      {"1", {""}, true, NoiseLayout::kL4, 4, 10},
      {"1", {"yes"}, true, NoiseLayout::kFullFactorial, 4, 10},  // full factorial of 4: still 10
      {"-2", {"Yes"}, true, NoiseLayout::kFullFactorial, 4, 10},
      {"1", {"YESS"}, true, NoiseLayout::kL4, 4, 10},
      {"1", {"\"yEs\""}, true, NoiseLayout::kFullFactorial, 4, 10},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> answers = {""};
    answers.insert(answers.end(), c.answers.begin(), c.answers.end());
    StageRun run = RunKestrel(ParFile(7, "NOISE\n" + std::string(kTwo2) + c.noise), answers);
    ASSERT_EQ(-1, run.status()) << c.noise << run.s->stop.message;
    // Compared with |asked|, the search also proves that the question is absent where none is due.
    EXPECT_EQ(c.asked, run.transcript.find("*****  2   NOISE FATORS EACH WITH 2 LEVELS  *****\n"
                                           " CHOOSE all FACTORIAL COMBINATIONS OR NOISE ARRAY "
                                           "L4 (DEFAULT)\n        YES                        OR"
                                           "       <ENTER>\n? ") != std::string::npos)
        << c.noise;
    EXPECT_EQ(c.layout, run.s->NZLAYOUT) << c.noise;
    EXPECT_EQ(c.comb, run.s->NZCOMB) << c.noise;
    EXPECT_EQ(c.logstep, run.s->LOGSTEP) << c.noise;
  }

  // Three factors of three levels give 3*3*3 = 27 conditions, more than 9, so the step grows to
  // 100. The same factors with the L9 array, further down, keep 10: the step follows the layout
  // chosen, not the factors.
  StageRun full = RunKestrel(ParFile(7, "NOISE\n" + std::string(kThree3) + "1\n"), {"", "YES"});
  EXPECT_NE(
      std::string::npos,
      full.transcript.find("*****  3   NOISE FATORS EACH WITH 3-LEVELS  *****\n"
                           " CHOOSE all FACTORIAL COMBINATIONS OR NOISE ARRAY L9 (DEFAULT)\n"));
  EXPECT_EQ(NoiseLayout::kFullFactorial, full.s->NZLAYOUT);
  EXPECT_EQ(27, full.s->NZCOMB);
  EXPECT_EQ(100, full.s->LOGSTEP);

  // Exactly 9 conditions in the full factorial keep the step of 10.
  StageRun nine = RunKestrel(ParFile(7, "NOISE\n2\nA,8,3,1,2,3\nB,8,3,1,2,3\n1\n"), {"", "YES"});
  ASSERT_EQ(-1, nine.status()) << nine.s->stop.message;
  EXPECT_EQ(NoiseLayout::kFullFactorial, nine.s->NZLAYOUT);
  EXPECT_EQ(9, nine.s->NZCOMB);
  EXPECT_EQ(10, nine.s->LOGSTEP);

  StageRun l9 = RunKestrel(ParFile(7, "NOISE\n" + std::string(kThree3) + "1\n"), {"", ""});
  EXPECT_EQ(NoiseLayout::kL9, l9.s->NZLAYOUT);
  EXPECT_EQ(10, l9.s->LOGSTEP);

  // One noise factor with one level gives no layout, yet the step is 10, unlike a file without
  // noise factors, where it is 0.
  StageRun one_level = RunKestrel(ParFile(7, "NOISE\n1\nH,8,1,ONLY\n0\n"));
  ASSERT_EQ(-1, one_level.status());
  EXPECT_EQ(NoiseLayout::kNone, one_level.s->NZLAYOUT);
  EXPECT_EQ(10, one_level.s->LOGSTEP);
}

TEST(ParameterFileTest, MalformedFilesGiveOneLine) {
  struct Case {
    std::string content;
    const char* message;
  };
  const Case kCases[] = {
      {"T\n7\nA,TEMP,TWO,LOW,HIGH\n",
       "SAMPLA.PAR:3: 'TWO' is not a number; expected the number of levels of factor A"},
      {"T\nSEVEN\n",
       "SAMPLA.PAR:2: 'SEVEN' is not a number; expected the number of control factors"},
      {"", "SAMPLA.PAR: the file is empty; expected the title of the experiment"},
      {"T\n0\n0\n", "SAMPLA.PAR:3: the file ends; expected the number of control factors"},
      {ParFile(7, ""),
       "SAMPLA.PAR:12: the file ends; expected the noise keyword (0, NOISE or noise)"},
      {ParFile(7, "NOISE\n2\nHUMIDITY,8,2,DRY,WET\nOPERATOR,8,2,DAY,NIGHT\n"),
       "SAMPLA.PAR:16: the file ends; expected the noise-layout choice"},
      {ParFile(7, "NOISE\n2\nHUMIDITY,8,2,DRY,WET\nOPERATOR,X,2,DAY,NIGHT\n0\n"),
       "SAMPLA.PAR:16: 'X' is not a number; expected the column of noise factor 2"},
      {ParFile(7, "NOISE\n1\nHUMIDITY,8,2,DRY"),
       "SAMPLA.PAR:15: the file ends; expected the name of level 2 of noise factor 1"},
      {"T\n7\nA,TEMP,2,LOW\n",
       "SAMPLA.PAR:3: the file ends; expected the name of level 2 of factor A"},
      {"T\n7\n\"A,TEMP,2,LOW\n",  // the unmatched quote takes the whole line as the code
       "SAMPLA.PAR:3: the file ends; expected the name of factor A"},
      {"T\r\n7\r\nA,TEMP,2,LOW,HIGH\r\nB,PH,2,1,2\r\nC,X,?,1,2\r\n",
       "SAMPLA.PAR:5: '?' is not a number; expected the number of levels of factor C"},
      {"T\r7\rA,TEMP,2,LOW,HIGH\rB,PH,2,1,2\rC,X,?,1,2\r",
       "SAMPLA.PAR:5: '?' is not a number; expected the number of levels of factor C"},
      {"T\n7\n,NAME,x",
       "SAMPLA.PAR:3: 'x' is not a number; expected the number of levels of "
       "control factor 1"},
      {ParFile(7, "NOISE\n1\nH,8,2,A,B\n1E40\n"),
       "SAMPLA.PAR:16: '1E40' is not a number; expected the noise-layout choice"},
  };
  for (const Case& c : kCases) {
    StageRun run = RunKestrel(c.content);
    EXPECT_EQ(2, run.status()) << c.content;
    EXPECT_EQ(c.message, run.s->stop.message) << c.content;
  }
}

TEST(ParameterFileTest, LineEndsDoNotChangeTheResult) {
  // The quoted name holds a comma, which must stay part of the name even when commas also stand in
  // for the line ends.
  const std::string lf =
      ParFile(7, "NOISE\n2\nHUMIDITY,8,2,DRY,WET\n\"OPERATOR, SHIFT\",8,2,DAY,NIGHT\n0\n");
  std::string crlf;
  std::string cr;
  for (char c : lf) {
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    cr += c == '\n' ? '\r' : c;
  }
  std::string one_line = lf;  // commas in place of line ends
  // The last line end becomes a comma as well and so adds an empty item after the final 0; the
  // stage is done by then and does not read it.
  for (char& c : one_line) c = c == '\n' ? ',' : c;
  for (const std::string& content : {crlf, cr, one_line}) {
    StageRun a = RunKestrel(lf);
    StageRun b = RunKestrel(content);
    ASSERT_EQ(-1, b.status()) << b.s->stop.message;
    EXPECT_EQ(a.s->FNAME, b.s->FNAME);
    EXPECT_EQ(a.s->FLEVNAME, b.s->FLEVNAME);
    EXPECT_EQ(a.s->NZNAME, b.s->NZNAME);
    EXPECT_EQ(a.s->NZLEVNAME, b.s->NZLEVNAME);
    EXPECT_EQ(a.s->NZCOL, b.s->NZCOL);
    // The screen output has to agree too, not just the stored names. Line numbers do differ
    // between these files, but they show up only in reports of faults, and these runs have none.
    EXPECT_EQ(a.transcript, b.transcript);
  }
}

}  // namespace

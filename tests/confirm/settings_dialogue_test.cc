// Tests of the settings dialogue: the prompt lines of both programs, refused
// answers, the end answer and the echo block on the console and in file 7.
#include "confirm/settings_dialogue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_platform.h"

namespace {

// Collects what is written to report file 7.
// |nf| copies of |level| separated by commas: one settings answer.
std::string Levels(int level, int nf) {
  // The first level is written before the loop, which then adds a comma and a level for factors 2
  // to nf: Levels(0, 4) is "0,0,0,0".
  std::string text = std::to_string(level);
  for (int k = 2; k <= nf; ++k) text += "," + std::to_string(level);
  return text;
}

// A session past the optimum: NF factors A, B, ... with an optimum code,
// the dialogue answered by |answers|.
struct Dialogue {
  // The whole dialogue runs inside the constructor, so a test only inspects what is left
  // afterwards. The answers go to the fake platform before the session is made, and every field
  // the dialogue reads has to be set before the last statement.
  Dialogue(const ProgramVariant& variant, int nf, std::vector<std::string> answers)
      : fake(std::move(answers)), s(std::make_unique<AnalysisSession>()) {
    ResetSession(s.get(), variant);
    s->NF = nf;
    const std::string letters = "ABCDEFG";
    for (int k = 1; k <= nf; ++k) {
      // FCODE counts factors from 1 and the string from 0, hence k - 1: FCODE[1] is "A". With nf =
      // 4 the codes stop at "D".
      s->FCODE[static_cast<std::size_t>(k)] = letters.substr(static_cast<std::size_t>(k - 1), 1);
    }
    // The echo block prints this code after OPTIMUM, whatever is answered to the optimum question.
    // It names seven factors; the tests with fewer end before an echo.
    s->OPTCODE = "A1 B1 C2 D0 E1 F2 G0 ";
    s->SNCHOICE = Analysis::kSnRatio;
    s->DATATITLE = "  THICKNESS ";
    s->PREDRATIO = 1;
    // Has to precede the dialogue, which writes its echo blocks and comparisons to file 7 as it
    // runs.
    s->report[7].Attach(&file7, "\r\n", &s->stop);
    RunSettingsDialogue(*s);
  }
  const std::string& transcript() const { return fake.console.transcript(); }
  // Counts occurrences anywhere in the transcript, not whole lines, so a text meant to match one
  // full line needs its "\n".
  int Count(const std::string& text) const {
    int n = 0;
    for (std::size_t at = transcript().find(text); at != std::string::npos;
         at = transcript().find(text, at + 1)) {
      ++n;
    }
    return n;
  }

  FakePlatform fake;
  StringSink file7;
  std::unique_ptr<AnalysisSession> s;
};

// The spacing is part of what is tested: this text has a blank and no comma between NOMD? and
// NOME?, while the kHarrier prompts have the comma.
const char kNominal7[] =
    " GIVE  NOMINAL  SETTINGS\n NOMA?, NOMB?, NOMC?, NOMD? NOME?, NOMF?, NOMG?\n";
const char kOptimum7[] =
    " GIVE THE OPTIMUM SETTINGS\n"
    " OPTA?, OPTB?, OPTC?, OPTD?, OPTE?, OPTF?, OPTG? else 0,0,0,0,0,0,0\n";
const char kNew7[] =
    " GIVE THE NEW SETTINGS\n"
    " NEWA?, NEWB?, NEWC?, NEWD?, NEWE?, NEWF?, NEWG? else 0,0,0,0,0,0,0\n";
// Written before each pass from the second on, together with the empty line after it, and not
// repeated when a refused answer brings its question back.
const char kHyphens[] = "-----------------------------------------------------\n\n";

TEST(SettingsDialogueTest, NominalOptimumAndNewSettingsAreEchoedAndCompared) {
  // In order: the nominal settings, the answer to the optimum question, one set of new settings,
  // and the zeros that end the dialogue. The second answer differs from OPTCODE on purpose: the
  // echo shows it after NEW SETTINGS, and OPTCODE after OPTIMUM.
  Dialogue d(kKestrel, 7, {"1,2,1,1,2,1,1", "0,2,1,0,2,1,0", "2,2,2,2,2,2,2", "0,0,0,0,0,0,0"});
  const std::string t = d.transcript();
  const std::string echo_first =
      "\n"
      " ****************************************************\n"
      " \n"
      " NOMINAL = (A1 B2 C1 D1 E2 F1 G1 )\n"
      " OPTIMUM = (A1 B1 C2 D0 E1 F2 G0 )\n"
      " NEW SETTINGS = (A0 B2 C1 D0 E2 F1 G0 )\n"
      "\n";
  // Finding the text at position 0 means that the transcript begins with it, so nothing is printed
  // before the first question.
  EXPECT_EQ(0u, t.find(std::string(kNominal7) + "? 1,2,1,1,2,1,1\n" + kOptimum7 +
                       "? 0,2,1,0,2,1,0\n" + echo_first));
  // Each later pass starts with the hyphen line; the last one ends the dialogue.
  const std::string second_pass = std::string(kHyphens) + kNew7 + "? 2,2,2,2,2,2,2\n\n";
  EXPECT_NE(std::string::npos, t.find(second_pass));
  EXPECT_TRUE(t.ends_with(std::string(kHyphens) + kNew7 + "? 0,0,0,0,0,0,0\n")) << t;
  EXPECT_EQ(2, d.Count(kHyphens));
  // One for each compared pass. The longer asterisk line of the comparison does not count, since
  // the blank in front and the "\n" behind fix the length.
  EXPECT_EQ(2, d.Count(" ****************************************************\n"));
  EXPECT_NE(std::string::npos, t.find(" NEW SETTINGS = (A2 B2 C2 D2 E2 F2 G2 )\n"));
  // The pass that receives the end answer is counted too: two compared passes and the last one.
  EXPECT_EQ(3, d.s->SETPASS);
  EXPECT_FALSE(d.s->stop.stopped());

  // File 7 holds the same echo blocks, with CR LF, and the comparisons.
  std::string echo_file;
  for (const std::string& line : SplitLines(echo_first)) echo_file += line + "\r\n";
  EXPECT_EQ(0u, d.file7.text.find(echo_file));
  EXPECT_NE(std::string::npos, d.file7.text.find(" NEW SETTINGS = (A2 B2 C2 D2 E2 F2 G2 )\r\n"));
  // Questions go to the console only.
  EXPECT_EQ(std::string::npos, d.file7.text.find("GIVE"));
}

TEST(SettingsDialogueTest, PromptLinesOfBothPrograms) {
  struct Case {
    const ProgramVariant* variant;
    int nf;
    const char* nominal;
    const char* optimum;
  };
  const Case kCases[] = {
      {&kKestrel, 7, " NOMA?, NOMB?, NOMC?, NOMD? NOME?, NOMF?, NOMG?",
       " OPTA?, OPTB?, OPTC?, OPTD?, OPTE?, OPTF?, OPTG? else 0,0,0,0,0,0,0"},
      {&kKestrel, 6, " NOMA?, NOMB?, NOMC?, NOMD? NOME?, NOMF?",
       " OPTA?, OPTB?, OPTC?, OPTD?, OPTE?, OPTF? else 0,0,0,0,0,0"},
      {&kHarrier, 5, " NOMA?, NOMB?, NOMC?, NOMD?, NOME?",
       " OPTA?, OPTB?, OPTC?, OPTD?, OPTE? else 0,0,0,0,0"},
      {&kHarrier, 4, " NOMA?, NOMB?, NOMC?, NOMD?", " OPTA?, OPTB?, OPTC?, OPTD? else 0,0,0,0"},
  };
  for (const Case& c : kCases) {
    const std::string ones = Levels(1, c.nf);
    const std::string zeros = Levels(0, c.nf);
    // Zeros as the second answer end the dialogue on the first pass, so the transcript is just the
    // two questions and can be compared whole. The zeros offered after "else" are as many as the
    // factors.
    Dialogue d(*c.variant, c.nf, {ones, zeros});
    EXPECT_EQ(std::string(" GIVE  NOMINAL  SETTINGS\n") + c.nominal + "\n? " + ones +
                  "\n GIVE THE OPTIMUM SETTINGS\n" + c.optimum + "\n? " + zeros + "\n",
              d.transcript())
        << c.variant->program_name << " NF " << c.nf;
  }
}

TEST(SettingsDialogueTest, EndAnswerOnTheFirstPassComparesNothing) {
  // Two zeros end the dialogue, whatever follows them.
  Dialogue d(kKestrel, 7, {"1,1,1,1,1,1,1", "0,0,1,2,1,2,1"});
  EXPECT_EQ(std::string(kNominal7) + "? 1,1,1,1,1,1,1\n" + kOptimum7 + "? 0,0,1,2,1,2,1\n",
            d.transcript());
  EXPECT_EQ("", d.file7.text);
  // The pass has been counted although it compared nothing.
  EXPECT_EQ(1, d.s->SETPASS);
  EXPECT_FALSE(d.s->stop.stopped());
}

TEST(SettingsDialogueTest, RefusedAnswersRepeatTheirQuestion) {
  struct Case {
    const char* what;
    std::vector<std::string> answers;
    std::string expected;  // a part of the transcript
    int bells;
  };
  const std::string nominal = std::string(kNominal7) + "? ";
  const std::string optimum = std::string(kOptimum7) + "? ";
  const std::string fresh = std::string(kNew7) + "? ";
  // There are two kinds of refusal. A level out of range, such as -1, 3, 4 or 5 here, rings the
  // bell and repeats the whole question. Too few values give "?REDO FROM START" and only the "? "
  // again, with no bell.
  const Case kCases[] = {
      {"nominal 4",
       {"1,2,1,1,2,1,4", "1,1,1,1,1,1,1", "0,0,0,0,0,0,0"},
       nominal + "1,2,1,1,2,1,4\n\a" + nominal + "1,1,1,1,1,1,1\n" + optimum,
       1},
      {"nominal 3",
       {"3,1,1,1,1,1,1", "1,1,1,1,1,1,1", "0,0,0,0,0,0,0"},
       nominal + "3,1,1,1,1,1,1\n\a" + nominal + "1,1,1,1,1,1,1\n",
       1},
      {"nominal negative",
       {"1,1,1,1,1,-1,1", "1,1,1,1,1,1,1", "0,0,0,0,0,0,0"},
       nominal + "1,1,1,1,1,-1,1\n\a" + nominal + "1,1,1,1,1,1,1\n",
       1},
      {"nominal too few",
       {"1,2,1", "1,1,1,1,1,1,1", "0,0,0,0,0,0,0"},
       nominal + "1,2,1\n?REDO FROM START\n? 1,1,1,1,1,1,1\n" + optimum,
       0},
      {"optimum 3",
       {"1,1,1,1,1,1,1", "1,1,3,1,1,1,1", "0,0,0,0,0,0,0"},
       optimum + "1,1,3,1,1,1,1\n\a" + optimum + "0,0,0,0,0,0,0\n",
       1},
      {"optimum 5",
       {"1,1,1,1,1,1,1", "5,1,1,1,1,1,1", "0,0,0,0,0,0,0"},
       optimum + "5,1,1,1,1,1,1\n\a" + optimum + "0,0,0,0,0,0,0\n",
       1},
      {"new 4",
       {"1,1,1,1,1,1,1", "1,1,1,1,1,1,1", "1,1,1,1,4,1,1", "0,0,0,0,0,0,0"},
       std::string(kHyphens) + fresh + "1,1,1,1,4,1,1\n\a" + fresh + "0,0,0,0,0,0,0\n",
       1},
      // The levels are checked before the end answer is recognised.
      {"end answer with a 3",
       {"1,1,1,1,1,1,1", "0,0,3,0,0,0,0", "0,0,0,0,0,0,0"},
       optimum + "0,0,3,0,0,0,0\n\a" + optimum + "0,0,0,0,0,0,0\n",
       1},
  };
  for (const Case& c : kCases) {
    Dialogue d(kKestrel, 7, c.answers);
    EXPECT_NE(std::string::npos, d.transcript().find(c.expected)) << c.what << "\n"
                                                                  << d.transcript();
    EXPECT_EQ(c.bells, d.Count("\a")) << c.what;
    // Only "new 4" compares a first pass and so reaches a second. Its count stays 1 although the
    // new settings are asked for twice.
    EXPECT_EQ(c.what == std::string("new 4") ? 1 : 0, d.Count(kHyphens)) << c.what;
    EXPECT_FALSE(d.s->stop.stopped()) << c.what;
    // Every answer was taken, so the refused one did cost an extra question and the dialogue did
    // not end early.
    EXPECT_EQ(0u, d.fake.console.answers_left()) << c.what;
  }
}

TEST(SettingsDialogueTest, EndOfInputStopsTheDialogue) {
  // The input ends at the nominal question, at the optimum question, and at the new settings after
  // one compared pass. The first list spells out its type because the element type cannot be
  // deduced from bare braces.
  for (const std::vector<std::string>& answers :
       {std::vector<std::string>{}, {"1,1,1,1,1,1,1"}, {"1,1,1,1,1,1,1", "1,1,1,1,1,1,1"}}) {
    Dialogue d(kKestrel, 7, answers);
    EXPECT_EQ(kExitError, d.s->stop.status) << answers.size() << " answers";
  }
}

}  // namespace

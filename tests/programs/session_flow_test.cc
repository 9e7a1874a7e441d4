// Tests of the session flow: the banner, the graphics question, the analysis
// choice and the way a session ends.
#include "programs/session_flow.h"

#include <gtest/gtest.h>

#include "session/console_input.h"
#include "tests/support/fake_platform.h"
#include "tests/support/golden_files.h"

namespace {

// What is left of one run, copied out so that a test can check it after the session and the fake
// console are gone.
struct FlowRun {
  std::string transcript;
  int status;
  bool nograph;
  Analysis snchoice;
};

// RunSession is not handed the fake, so the fake is built first and stays alive until the results
// are copied. The session is reset to the variant before it runs, and last is passed on unchanged.
FlowRun RunUpTo(const ProgramVariant& variant, std::vector<std::string> answers, const char* last) {
  FakePlatform fake(std::move(answers));
  auto s = std::make_unique<AnalysisSession>();
  ResetSession(s.get(), variant);
  const int status = RunSession(*s, last);
  return {fake.console.transcript(), status, s->NOGRAPH, s->SNCHOICE};
}

// Stops short of the "? " prompt, so the same text matches whatever answer is echoed after it and
// can be searched for to detect a repeated question.
const char kGraphicsBlock[] =
    " only FOR DYNAMIC PROBLEMS\n"
    " =========================\n"
    "\n"
    " WITH OR WITHOUT GRAPHICAL OUTPUT?\n"
    "  1         0  (DEFAULT)\n";

TEST(SessionFlowTest, BannerShowsVersionTagAndDate) {
  FlowRun k = RunUpTo(kKestrel, {"0"}, "start");
  // The std::string is needed because two character arrays cannot be joined with +. The console
  // echoes the answer after the prompt, hence "? 0".
  EXPECT_EQ(std::string("  THIS IS VERSION /KV-ALPHA/ - RELEASE SEP 2000 -    TODAY 03-15-01\n \n\n") +
                kGraphicsBlock + "? 0\n",
            k.transcript);
  FlowRun h = RunUpTo(kHarrier, {"0"}, "start");
  EXPECT_EQ(0u, h.transcript.find("  THIS IS VERSION /KV-BRAVO/ - RELEASE SEP 2000 -    TODAY 03-15-01\n"));
}

TEST(SessionFlowTest, GraphicsAnswers) {
  struct Case {
    const char* answer;
    bool repeated;  // the block is written again
    bool nograph;
  };
  // The answer is rounded half to even before it is judged: 0.5 becomes 0 and turns graphics off,
  // 1.5 becomes 2 and leaves them on. An empty line counts as 0. 12 is still accepted, while 13
  // and -1 bring the block back, so their nograph comes from the second answer.
  const Case kCases[] = {{"", false, true},   {"0", false, true},  {"1", false, false},
                         {"12", false, false}, {"13", true, true}, {"-1", true, true},
                         {"0.5", false, true}, {"1.5", false, false}};
  for (const Case& c : kCases) {
    // A repeated block is answered 0 the second time.
    FlowRun run = RunUpTo(kKestrel, {c.answer, "0"}, "start");
    const std::size_t first = run.transcript.find(kGraphicsBlock);
    // Starting one character past the first match finds only a later copy of the block.
    const std::size_t second = run.transcript.find(kGraphicsBlock, first + 1);
    EXPECT_EQ(c.repeated, second != std::string::npos) << "answer '" << c.answer << "'";
    EXPECT_EQ(c.nograph, run.nograph) << "answer '" << c.answer << "'";
    EXPECT_EQ(0, run.status) << "answer '" << c.answer << "'";
  }
}

TEST(SessionFlowTest, RefusedAnswerLinesGetTheNoticeAndThePromptOnly) {
  FlowRun run = RunUpTo(kKestrel, {"1,2", "X", "1"}, "start");
  // The match is contiguous, so it also proves that the graphics block is not written between the
  // refused lines. "1,2" is refused because one value is asked for.
  EXPECT_NE(std::string::npos,
            run.transcript.find("? 1,2\n?REDO FROM START\n? X\n?REDO FROM START\n? 1\n"));
  EXPECT_FALSE(run.nograph);
}

TEST(SessionFlowTest, EndOfInputAtTheGraphicsQuestionEndsWithStatus2) {
  FlowRun run = RunUpTo(kKestrel, {}, nullptr);
  EXPECT_EQ(kExitError, run.status);
  EXPECT_NE(std::string::npos, run.transcript.find("? \nEND OF INPUT"));
}

TEST(SessionFlowTest, SignalAtAQuestionEndsWith128PlusTheSignal) {
  FakePlatform fake;
  fake.console.RaiseSignalAtNextWait(2);
  auto s = std::make_unique<AnalysisSession>();
  ResetSession(s.get(), kKestrel);
  // 128 + 2. The fake has no answers either, so without the signal this run would end as end of
  // input with status 2.
  EXPECT_EQ(130, RunSession(*s));
}

// A window that closes with the program is held with one line and a key
// wait on every way out but a signal; any other console gets nothing more.
TEST(SessionFlowTest, AWindowThatClosesWithTheProgramWaitsForAKeyAtTheEnd) {
  struct Case {
    const char* way_out;
    const ProgramVariant* variant;
    std::vector<std::string> answers;
    // 0 stands for no signal.
    int signal_at_first_wait;
    int status;
  };
  // The last two rows both have no answers and differ only in the signal, which alone decides
  // between status 2 with a held window and 130 without.
  const Case kCases[] = {
      {"normal end", &kKestrel, {"0", "", "", "3", "1,1,1,1,1,1,1", "0,0,0,0,0,0,0"}, 0, 0},
      {"stop", &kHarrier, {"0", "SAMPLA", ""}, 0, 1},
      {"error", &kKestrel, {"0", "NOSUCH"}, 0, 2},
      {"end of input", &kKestrel, {}, 0, 2},
      {"Ctrl-C", &kKestrel, {}, 2, 130},
  };
  for (const Case& c : kCases) {
    for (const bool closes : {true, false}) {
      // A new fake for each pass keeps the transcript and pauses of one run out of the next.
      FakePlatform fake(c.answers);
      for (const char* name : {"SAMPLA.PAR", "SAMPLA.DAT"}) {
        std::string content;
        ASSERT_TRUE(ReadWholeFile(std::string(KH_SOURCE_DIR "/samples/") + name, &content));
        fake.files.Put(name, content);
      }
      if (c.signal_at_first_wait != 0) fake.console.RaiseSignalAtNextWait(c.signal_at_first_wait);
      auto s = std::make_unique<AnalysisSession>();
      ResetSession(s.get(), *c.variant);
      ASSERT_EQ(c.status, RunSession(*s)) << c.way_out;
      // Taken before the hold, because the session may have written and paused by itself; only
      // what HoldClosingWindow adds is compared.
      const std::string before = fake.console.transcript();
      const std::size_t waits = fake.console.pauses().size();
      HoldClosingWindow(closes);
      const bool held = closes && c.signal_at_first_wait == 0;
      EXPECT_EQ(before + (held ? std::string(kCloseWindowLine) + "\n" : ""),
                fake.console.transcript())
          << c.way_out;
      ASSERT_EQ(waits + (held ? 1 : 0), fake.console.pauses().size()) << c.way_out;
      // back() needs an entry, which the count asserted above guarantees when the window was held.
      if (held) {
        EXPECT_EQ(0, fake.console.pauses().back()) << c.way_out;
      }
    }
  }
}

TEST(ConsoleInputTest, ParsesNumericAnswers) {
  struct Case {
    const char* line;
    int count;
    bool ok;
    std::vector<int> values;
  };
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4. The number of fields must equal
  // count, an empty or blank field is 0, and results must fit -32768 to 32767. Blanks may surround
  // a number but not split a field, and a lone point has no digits.
  const Case kCases[] = {
      {"", 1, true, {0}},           {"  7  ", 1, true, {7}},
      {"2.5", 1, true, {2}},        {"3.5", 1, true, {4}},
      {"-0.5", 1, true, {0}},       {"1E1", 1, true, {10}},
      {"1d1", 1, true, {10}},       {"1,2,,3", 4, true, {1, 2, 0, 3}},
      {"1,2", 1, false, {}},        {"1,2", 3, false, {}},
      {"X", 1, false, {}},          {"1 2", 1, false, {}},
      {"32767", 1, true, {32767}},  {"32768", 1, false, {}},
      {"-32768", 1, true, {-32768}}, {"1E39", 1, false, {}},
      {".", 1, false, {}},          {"+.5", 1, true, {0}},
      {"1, ,3", 3, true, {1, 0, 3}}, {" \t ", 1, true, {0}},
  };
  for (const Case& c : kCases) {
    std::vector<int> values;
    EXPECT_EQ(c.ok, ParseNumericAnswer(c.line, c.count, &values)) << "line '" << c.line << "'";
    // After a refusal the contents of values are left open.
    if (c.ok) {
      EXPECT_EQ(c.values, values) << "line '" << c.line << "'";
    }
  }
}

TEST(ConsoleInputTest, ParsesTextAnswers) {
  struct Case {
    const char* line;
    bool ok;
    const char* text;
  };
  // Outer blanks are dropped and a bare comma is refused, but quotes protect one. A missing
  // closing quote is accepted; after a closing quote only blanks may follow.
  const Case kCases[] = {
      {"", true, ""},
      {"  TRIAL  ", true, "TRIAL"},
      {"\"A, B\"", true, "A, B"},
      {"\"OPEN", true, "OPEN"},
      {"\"A\"  ", true, "A"},
      {"\"A\" B", false, ""},
      {"A,B", false, ""},
  };
  for (const Case& c : kCases) {
    std::string text;
    EXPECT_EQ(c.ok, ParseTextAnswer(c.line, &text)) << "line '" << c.line << "'";
    if (c.ok) {
      EXPECT_EQ(c.text, text) << "line '" << c.line << "'";
    }
  }
}

}  // namespace

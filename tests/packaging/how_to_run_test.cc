// Tests of the Windows package's HOW-TO-RUN.txt: its sample session,
// followed word for word, is a whole session.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "programs/session_flow.h"
#include "session/session_state.h"
#include "tests/support/fake_platform.h"
#include "tests/support/golden_files.h"

namespace {

// One thing the user does where the program waits: an answer line, or a
// key ("" for the key).
struct Step {
  bool key = false;
  std::string answer;
  bool operator==(const Step& other) const { return key == other.key && answer == other.answer; }
};

std::ostream& operator<<(std::ostream& out, const Step& step) {
  return out << (step.key ? std::string("Key") : "Answer: [" + step.answer + "]");
}

// A scripted console that notes the session's waits in order: every answer
// line and every wait for a key without a time limit (the timed ones go on
// by themselves).
class WaitingConsole : public ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;
  InputResult ReadLine(std::string* line) override {
    const InputResult result = ScriptedConsole::ReadLine(line);
    if (result == InputResult::kLine) waits_.push_back({false, *line});
    return result;
  }
  InputResult Pause(int seconds) override {
    if (seconds == 0) waits_.push_back({true, ""});
    return ScriptedConsole::Pause(seconds);
  }
  InputResult ShowPicture(const Screen& picture, bool ascii) override {
    waits_.push_back({true, ""});
    return ScriptedConsole::ShowPicture(picture, ascii);
  }
  const std::vector<Step>& waits() const { return waits_; }

 private:
  std::vector<Step> waits_;
};

// The steps of the text: "Answer: Enter alone", "Answer: X and Enter" and
// "Key ..." lines.
std::vector<Step> StepsOf(const std::string& text) {
  std::vector<Step> steps;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || start == 0) continue;
    const std::string said = line.substr(start);
    if (said == "Key" || said.starts_with("Key ")) {
      steps.push_back({true, ""});
    } else if (said == "Answer: Enter alone") {
      steps.push_back({false, ""});
    } else if (said.starts_with("Answer: ") && said.ends_with(" and Enter")) {
      steps.push_back({false, said.substr(8, said.size() - 8 - 10)});
    }
  }
  return steps;
}

TEST(HowToRunTest, TheSampleSessionAsTypedIsAWholeSession) {
  std::string text;
  ASSERT_TRUE(ReadWholeFile(KH_SOURCE_DIR "/packaging/windows/HOW-TO-RUN.txt", &text));
  const std::vector<Step> steps = StepsOf(text);
  std::vector<std::string> answers;
  for (const Step& step : steps) {
    if (!step.key) answers.push_back(step.answer);
  }
  ASSERT_GE(answers.size(), 4u);

  FakePlatform fake;
  WaitingConsole console(answers);
  InstallPlatform({&console, &fake.clock, &fake.files, &fake.random});
  for (const char* name : {"SAMPLA.PAR", "SAMPLA.DAT"}) {
    std::string content;
    ASSERT_TRUE(ReadWholeFile(std::string(KH_SOURCE_DIR "/samples/") + name, &content));
    fake.files.Put(name, content);
  }
  auto s = std::make_unique<AnalysisSession>();
  ResetSession(s.get(), kKestrel);
  EXPECT_EQ(0, RunSession(*s)) << console.transcript();
  // The text is written for a double click, whose window waits at the end.
  HoldClosingWindow(true);
  EXPECT_EQ(steps, console.waits());
  EXPECT_EQ(0u, console.answers_left());
  EXPECT_EQ(std::string::npos, console.transcript().find("?REDO FROM START"));
  // Every report file the text describes is one the session wrote.
  for (int n = 1; n <= 9; ++n) {
    const std::string name = "SAMPLAL" + std::to_string(n) + ".OUT";
    EXPECT_NE(std::string::npos, text.find("  " + name + "  ")) << name;
    EXPECT_TRUE(fake.files.Has(name)) << name;
  }
}

}  // namespace

// The Windows programs in a console under Wine: a pseudo-terminal of this
// system is the console Wine gives them. The cross build is found through
// KH_WINDOWS_BUILD (its folder); without it the tests are skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "programs/session_flow.h"
#include "session/session_state.h"
#include "tests/support/fake_platform.h"
#include "tests/support/golden_files.h"
#include "tests/support/pty_program.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// What a user types at one wait of a session: an answer and its Enter, or
// one key; |cue| is the text the screen shows last before the wait (empty
// when nothing was written since the wait before).
struct Keystrokes {
  std::string cue;
  std::string keys;
};

// A scripted console that notes what a user types at a console for the
// same session, wait by wait.
class TypingConsole : public ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;

  InputResult ReadLine(std::string* line) override {
    const std::string cue = Cue();
    const InputResult result = ScriptedConsole::ReadLine(line);
    if (result == InputResult::kLine) typed_.push_back({cue, *line + "\r"});
    return result;
  }
  InputResult Pause(int seconds) override {
    typed_.push_back({Cue(), "x"});
    return ScriptedConsole::Pause(seconds);
  }
  InputResult ShowPicture(const Screen& picture, bool ascii) override {
    const InputResult result = ScriptedConsole::ShowPicture(picture, ascii);
    typed_.push_back({Cue(), "x"});
    return result;
  }
  const std::vector<Keystrokes>& typed() const { return typed_; }

 private:
  // The end of the last line with words written since the last wait, from
  // its last run of blanks on: the console draws such runs as cursor moves.
  std::string Cue() {
    const std::string text = transcript().substr(seen_);
    seen_ = transcript().size();
    std::size_t end = text.size();
    while (end > 0) {
      const std::size_t begin = text.rfind('\n', end - 1);
      const std::size_t from = begin == std::string::npos ? 0 : begin + 1;
      std::string line = text.substr(from, end - from);
      while (!line.empty() && (line.back() == ' ' || line.back() == '?')) line.pop_back();
      const std::size_t gap = line.rfind("  ");
      if (gap != std::string::npos) line.erase(0, gap + 2);
      // A long line may be wrapped by the console: its last characters.
      std::size_t cut = line.size() > 12 ? line.size() - 12 : 0;
      while (cut < line.size() && (static_cast<unsigned char>(line[cut]) & 0xc0) == 0x80) ++cut;
      line.erase(0, cut);
      while (!line.empty() && line.front() == ' ') line.erase(0, 1);
      if (line.size() >= 3) return line;
      if (begin == std::string::npos) break;
      end = begin;
    }
    return "";
  }

  std::size_t seen_ = 0;
  std::vector<Keystrokes> typed_;
};

// |text| without its escape sequences (ESC [ parameters and a final letter).
std::string WithoutEscapes(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\x1b') {
      plain += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '[') ++i;
    while (i + 1 < text.size() && std::isalpha(static_cast<unsigned char>(text[i + 1])) == 0) ++i;
    ++i;
  }
  return plain;
}

// The closing line as the console shows it: a leading blank may be drawn
// as a cursor move.
const std::string kCloseWindowCue = kCloseWindowLine + 1;

std::string WindowsBuild() {
  const char* folder = std::getenv("KH_WINDOWS_BUILD");
  return folder != nullptr ? folder : "";
}

// How a program is started: alone on the console Wine makes for it, as a
// double click starts it, or from a Command Prompt that shares its console.
enum class StartedFrom { kDoubleClick, kCommandPrompt };

// Starts |program| (a file of the Windows build) under Wine in |folder| on
// a new pseudo-terminal, on the fixed clock |clock|.
PtyProgram StartUnderWine(const std::string& program, const std::string& folder,
                          const std::string& clock, StartedFrom from = StartedFrom::kDoubleClick) {
  const std::string exe = WindowsBuild() + "/" + program;
  // The first program under a Wine server starts Wine's own services, which
  // would keep the terminal open after the program: they are started once,
  // away from it.
  static const int services = std::system("wine cmd.exe /c exit </dev/null >/dev/null 2>&1");
  (void)services;
  return PtyProgram([exe, folder, clock, from] {
    if (::chdir(folder.c_str()) != 0) return 91;
    ::setenv("KH_FIXED_CLOCK", clock.c_str(), 1);
    ::setenv("WINEDEBUG", "-all", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("TERM", "xterm", 1);
    if (from == StartedFrom::kCommandPrompt) {
      ::execlp("wine", "wine", "cmd.exe", "/c", exe.c_str(), static_cast<char*>(nullptr));
    } else {
      ::execlp("wine", "wine", exe.c_str(), static_cast<char*>(nullptr));
    }
    return 92;
  });
}

// A whole reference session typed at the console, every key typed ahead:
// the answers go to the line reads, each single key to a key wait, in the
// order a user types them. The report files must be those of Linux.
TEST(WineConsoleTest, WholeSessionAtAConsoleWritesTheGoldenReports) {
  if (WindowsBuild().empty()) GTEST_SKIP() << "KH_WINDOWS_BUILD is not set";
  const fs::path golden = fs::path(KH_SOURCE_DIR) / "tests/golden/k7_plating_l4_graph";
  std::string answers;
  ASSERT_TRUE(ReadWholeFile((golden / "answers.txt").string(), &answers));
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < answers.size();) {
    const std::size_t end = answers.find('\n', at);
    lines.push_back(answers.substr(at, end - at));
    at = end == std::string::npos ? answers.size() : end + 1;
  }
  ScratchFolder folder;
  FakePlatform fake;
  TypingConsole typing(lines);
  InstallPlatform({&typing, &fake.clock, &fake.files, &fake.random});
  for (const char* name : {"SAMPLA.PAR", "SAMPLA.DAT"}) {
    std::string content;
    ASSERT_TRUE(ReadWholeFile((golden / name).string(), &content));
    fake.files.Put(name, content);
    folder.Put(name, content);
  }
  auto s = std::make_unique<AnalysisSession>();
  ResetSession(s.get(), kKestrel);
  ASSERT_EQ(0, RunSession(*s));
  InstallPlatform({&fake.console, &fake.clock, &fake.files, &fake.random});

  PtyProgram child =
      StartUnderWine("kestrel_fixed_clock.exe", folder.path(), "2001-03-15 14:05:30");
  ASSERT_TRUE(child.started());
  // Each answer or key is typed once the screen shows what comes before
  // its wait, and the console has the terminal in its raw mode.
  ASSERT_TRUE(child.ReadUntil("(DEFAULT)", 60000)) << child.output();
  ASSERT_TRUE(child.WaitForCanonical(false, 60000));
  std::size_t mark = 0;
  for (const Keystrokes& step : typing.typed()) {
    if (!step.cue.empty()) {
      ASSERT_TRUE(child.ReadUntil(step.cue, 60000, mark)) << step.cue << "\n" << child.output();
      mark = child.output().find(step.cue, mark) + step.cue.size();
    }
    child.Type(step.keys);
  }
  // The console is the program's alone: it waits once more before it closes.
  ASSERT_TRUE(child.ReadUntil(kCloseWindowCue, 60000, mark)) << child.output();
  child.Type("x");
  EXPECT_EQ(0, child.Finish(60000)) << child.output();
  for (const auto& file : fs::directory_iterator(golden / "expected")) {
    const std::string name = file.path().filename().string();
    if (!name.ends_with(".OUT")) continue;
    std::string expected;
    ASSERT_TRUE(ReadWholeFile(file.path().string(), &expected));
    EXPECT_EQ("", FirstDifference(name, expected, folder.Get(name)));
  }
  // The program leaves the echo to the console: the first answer shows once.
  const std::string out = child.output();
  const std::size_t question = out.find("(DEFAULT)");
  const std::string answered =
      WithoutEscapes(out.substr(question, out.find("FILENAME") - question));
  EXPECT_EQ(1, std::count(answered.begin(), answered.end(), '1')) << answered;
  // The graph is drawn on the alternate screen, which is left again.
  const std::size_t enter = out.find("\x1b[?1049h");
  ASSERT_NE(std::string::npos, enter) << out;
  EXPECT_NE(std::string::npos, out.find("\x1b[?1049l", enter)) << out;
}

// A file name typed in a language other than English reaches the program
// as UTF-8, and a missing file ends the session with status 2: on a console
// of its own after a key, so that the error can be read, and from a Command
// Prompt at once.
TEST(WineConsoleTest, AnswerTypedInAnyLanguageArrivesAsUtf8) {
  if (WindowsBuild().empty()) GTEST_SKIP() << "KH_WINDOWS_BUILD is not set";
  ScratchFolder folder;
  PtyProgram prompt = StartUnderWine("kestrel_fixed_clock.exe", folder.path(),
                                     "2001-03-15 14:05:30", StartedFrom::kCommandPrompt);
  ASSERT_TRUE(prompt.started());
  ASSERT_TRUE(prompt.ReadUntil("(DEFAULT)", 60000)) << prompt.output();
  ASSERT_TRUE(prompt.WaitForCanonical(false, 60000));
  prompt.Type("0\r");
  ASSERT_TRUE(prompt.ReadUntil("SAMPLA.PAR", 60000)) << prompt.output();
  prompt.Type("NOSUCH.PAR\r");
  EXPECT_EQ(2, prompt.Finish(60000)) << prompt.output();
  EXPECT_NE(std::string::npos, prompt.output().find("NOSUCH.PAR")) << prompt.output();
  EXPECT_EQ(std::string::npos, prompt.output().find(kCloseWindowCue)) << prompt.output();

  PtyProgram child =
      StartUnderWine("kestrel_fixed_clock.exe", folder.path(), "2001-03-15 14:05:30");
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.ReadUntil("(DEFAULT)", 60000)) << child.output();
  ASSERT_TRUE(child.WaitForCanonical(false, 60000));
  child.Type("0\r");
  ASSERT_TRUE(child.ReadUntil("SAMPLA.PAR", 60000)) << child.output();
  const std::size_t mark = child.output().size();
  child.Type("\xc3\x84RGER\xe2\x82\xac.PAR\r");
  ASSERT_TRUE(child.ReadUntil(kCloseWindowCue, 60000, mark)) << child.output();
  child.Type("x");
  EXPECT_EQ(2, child.Finish(60000)) << child.output();
  const std::string after = child.output().substr(mark);
  // Echoed by the console and named again by the error line.
  const std::size_t first = after.find("\xc3\x84RGER\xe2\x82\xac.PAR");
  ASSERT_NE(std::string::npos, first) << after;
  EXPECT_NE(std::string::npos, after.find("\xc3\x84RGER\xe2\x82\xac.PAR", first + 1)) << after;
}

// A report name that is a link of this system is refused by where the
// opened file lies, though Wine shows no such link as a reparse point: the
// file it leads to is not touched, none is made, and no report file is left.
TEST(WineConsoleTest, ReportNameThatIsALinkIsRefused) {
  if (WindowsBuild().empty()) GTEST_SKIP() << "KH_WINDOWS_BUILD is not set";
  for (const bool dangling : {false, true}) {
    ScratchFolder folder;
    ScratchFolder elsewhere;
    folder.CopyFromSource("samples/SAMPLA.PAR");
    folder.CopyFromSource("samples/SAMPLA.DAT");
    if (!dangling) {
      ASSERT_TRUE(elsewhere.Put("PRECIOUS", "kept\n"));
    }
    ASSERT_EQ(0,
              ::symlink(elsewhere.Path("PRECIOUS").c_str(), folder.Path("SAMPLAL4.OUT").c_str()));
    // From a Command Prompt: nothing waits after the error line.
    PtyProgram child = StartUnderWine("kestrel_fixed_clock.exe", folder.path(),
                                      "2001-03-15 14:05:30", StartedFrom::kCommandPrompt);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.ReadUntil("(DEFAULT)", 60000)) << child.output();
    ASSERT_TRUE(child.WaitForCanonical(false, 60000));
    child.Type("0\r");
    ASSERT_TRUE(child.ReadUntil("SAMPLA.PAR", 60000)) << child.output();
    child.Type("\r");
    ASSERT_TRUE(child.ReadUntil("SAMPLA.DAT", 60000)) << child.output();
    child.Type("\r");
    ASSERT_TRUE(child.ReadUntil("-->  4", 60000)) << child.output();
    child.Type("3\r");
    EXPECT_EQ(2, child.Finish(60000)) << child.output();
    EXPECT_NE(std::string::npos,
              WithoutEscapes(child.output())
                  .find("SAMPLAL4.OUT: cannot create: the name is a symbolic link"))
        << child.output();
    EXPECT_EQ(dangling ? std::vector<std::string>{} : std::vector<std::string>{"PRECIOUS"},
              elsewhere.Names());
    if (!dangling) {
      EXPECT_EQ("kept\n", elsewhere.Get("PRECIOUS"));
    }
    EXPECT_EQ((std::vector<std::string>{"SAMPLA.DAT", "SAMPLA.PAR", "SAMPLAL4.OUT"}),
              folder.Names());
  }
}

}  // namespace

// Tests of the real console (platform/console_posix.cc) on pipes, files and
// a real pseudo-terminal, and of the real programs' command line and signal
// handling (programs/program.cc) under a pseudo-terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/real_platform.h"
#include "platform/screen.h"
#include "programs/session_flow.h"
#include "session/session_state.h"
#include "tests/support/fake_platform.h"
#include "tests/support/picture_reading.h"
#include "tests/support/pty_program.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

using SteadyClock = std::chrono::steady_clock;

long long MillisSince(SteadyClock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
}

// Everything a pipe holds once its writers are gone.
std::string Drain(int fd) {
  std::string all;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
    all.append(buffer, static_cast<std::size_t>(n));
  return all;
}

// A console whose input is |input| (through a pipe) and whose output goes to
// a pipe read by output().
class PipeConsole {
 public:
  explicit PipeConsole(const std::string& input) {
    int in[2];
    int out[2];
    EXPECT_EQ(0, ::pipe(in));
    EXPECT_EQ(0, ::pipe(out));
    EXPECT_EQ(static_cast<ssize_t>(input.size()), ::write(in[1], input.data(), input.size()));
    ::close(in[1]);
    in_ = in[0];
    out_read_ = out[0];
    out_write_ = out[1];
    console = NewStreamConsole(in_, out_write_);
  }
  ~PipeConsole() {
    console.reset();
    ::close(in_);
    ::close(out_read_);
    if (out_write_ >= 0) ::close(out_write_);
  }
  // Ends the console and returns all it wrote.
  std::string output() {
    console.reset();
    ::close(out_write_);
    out_write_ = -1;
    return Drain(out_read_);
  }

  std::unique_ptr<Console> console;

 private:
  int in_ = -1;
  int out_read_ = -1;
  int out_write_ = -1;
};

// A picture of |texts|, one a row from the top, with every dot raised in the
// cell at |dots_column|, |dots_row| (1-based; 0 for none).
std::unique_ptr<Screen> TextPicture(const std::vector<std::string>& texts, int dots_column = 0,
                                    int dots_row = 0) {
  auto screen = std::make_unique<Screen>();
  for (const std::string& text : texts) screen->Text(text).End();
  for (int y = 0; dots_row > 0 && y < 8; ++y) {
    for (int x = 0; x < 8; ++x) screen->SetPoint(8 * (dots_column - 1) + x, 8 * (dots_row - 1) + y);
  }
  return screen;
}

// Sets the environment variable |name| to |value| (unset for nullptr) for
// the lifetime of the object, and puts it back afterwards.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    Set(value);
  }
  ~ScopedVariable() { Set(had_ ? old_.c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  void Set(const char* value) {
    if (value == nullptr) {
      ::unsetenv(name_);
    } else {
      ::setenv(name_, value, 1);
    }
  }
  const char* name_;
  bool had_ = false;
  std::string old_;
};

std::string ReadResult(Console& console) {
  std::string line;
  switch (console.ReadLine(&line)) {
    case InputResult::kLine:
      return "[" + line + "]";
    case InputResult::kEnd:
      return "END";
    case InputResult::kSignal:
      return "SIGNAL";
    case InputResult::kTooLong:
      return "TOO LONG";
  }
  return "?";
}

TEST(StreamConsoleTest, ReadLineOnPipeSplitsAtLfAndEchoes) {
  PipeConsole pipe("one\r\ntwo\n\n  blanks \r\rx\nlast");
  std::vector<std::string> got;
  for (int i = 0; i < 7; ++i) got.push_back(ReadResult(*pipe.console));
  const std::vector<std::string> expected = {"[one]",  "[two]", "[]", "[  blanks \r\rx]",
                                             "[last]", "END",   "END"};
  EXPECT_EQ(expected, got);
  EXPECT_EQ("one\ntwo\n\n  blanks \r\rx\nlast\n", pipe.output());
}

TEST(StreamConsoleTest, PipeNeitherWaitsNorDrawsNorClears) {
  const ScopedVariable utf8("LC_ALL", "C.UTF-8");
  PipeConsole pipe("answer\n");
  const SteadyClock::time_point start = SteadyClock::now();
  EXPECT_EQ(InputResult::kLine, pipe.console->Pause(5));
  EXPECT_EQ(InputResult::kLine, pipe.console->Pause(0));
  EXPECT_LT(MillisSince(start), 1000);
  pipe.console->Clear();
  pipe.console->Bell();
  EXPECT_EQ(InputResult::kLine,
            pipe.console->ShowPicture(*TextPicture({"  20.1  dB", "", "A1"}, 4, 3), false));
  // The pauses read nothing: the answer is still there.
  EXPECT_EQ("[answer]", ReadResult(*pipe.console));
  EXPECT_EQ("\a  20.1  dB\n\nA1 \u28ff\n" + std::string(22, '\n') + "answer\n", pipe.output());
}

// The piped rows are ASCII when asked for, or when the locale's character
// set is not UTF-8 (LC_ALL, LC_CTYPE and LANG, as the C library reads them).
TEST(StreamConsoleTest, PipedPictureFollowsTheLocaleAndTheAsciiChoice) {
  struct Case {
    const char* lc_all;  // nullptr: unset
    const char* lang;
    bool ascii;
    const char* row;
  };
  const Case kCases[] = {
      {"C.UTF-8", "C", false, "A1 \u28ff"}, {nullptr, "C.UTF-8", false, "A1 \u28ff"},
      {"C.UTF-8", "C", true, "A1 #"},       {nullptr, "C", false, "A1 #"},
      {"POSIX", "C.UTF-8", false, "A1 #"},  {nullptr, nullptr, false, "A1 #"},
  };
  for (const Case& c : kCases) {
    const std::string label = std::string(c.lc_all == nullptr ? "-" : c.lc_all) + " " +
                              (c.lang == nullptr ? "-" : c.lang) + (c.ascii ? " ascii" : "");
    const ScopedVariable all("LC_ALL", c.lc_all);
    const ScopedVariable ctype("LC_CTYPE", nullptr);
    const ScopedVariable lang("LANG", c.lang);
    PipeConsole pipe("");
    pipe.console->ShowPicture(*TextPicture({"A1"}, 4, 1), c.ascii);
    const std::string out = pipe.output();
    EXPECT_EQ(std::string(c.row) + "\n" + std::string(24, '\n'), out) << label;
  }
}

TEST(StreamConsoleTest, OverlongLineIsRefusedAndSkippedWithoutBeingKept) {
  std::string pattern = TemporaryPattern("kh_line_");
  const int fd = ::mkstemp(pattern.data());
  ASSERT_GE(fd, 0);
  ::unlink(pattern.c_str());
  const std::size_t kSize = 100u << 20;
  const std::string block(1 << 20, 'A');
  for (std::size_t written = 0; written < kSize; written += block.size()) {
    ASSERT_EQ(static_cast<ssize_t>(block.size()), ::write(fd, block.data(), block.size()));
  }
  const std::string limit_line(kMaxAnswerBytes, 'C');
  const std::string rest = "\r\nB\n" + limit_line + "\r\n" + limit_line + "D\nE\n";
  ASSERT_EQ(static_cast<ssize_t>(rest.size()), ::write(fd, rest.data(), rest.size()));
  ASSERT_EQ(0, ::lseek(fd, 0, SEEK_SET));
  const int null = ::open("/dev/null", O_WRONLY);
  {
    std::unique_ptr<Console> console = NewStreamConsole(fd, null);
    const SteadyClock::time_point start = SteadyClock::now();
    std::string line;
    EXPECT_EQ(InputResult::kTooLong, console->ReadLine(&line));
    EXPECT_EQ("", line);
    EXPECT_GE(kMaxAnswerBytes + 1024, line.capacity());
    // The rest of the line is skipped in one pass; the next line is read.
    EXPECT_EQ("[B]", ReadResult(*console));
    EXPECT_LT(MillisSince(start), 15000);
    ASSERT_EQ(InputResult::kLine, console->ReadLine(&line));
    EXPECT_EQ(limit_line, line);
    EXPECT_EQ("TOO LONG", ReadResult(*console));
    EXPECT_EQ("[E]", ReadResult(*console));
  }
  // An endless line: refused once the limit is passed, nothing kept.
  const int zero = ::open("/dev/zero", O_RDONLY);
  ASSERT_GE(zero, 0);
  {
    std::unique_ptr<Console> console = NewStreamConsole(zero, null);
    EXPECT_EQ("TOO LONG", ReadResult(*console));
  }
  ::close(zero);
  ::close(null);
}

TEST(StreamConsoleTest, BrokenOutputIsDroppedWithoutEndingTheProgram) {
  int in[2];
  int out[2];
  ASSERT_EQ(0, ::pipe(in));
  ASSERT_EQ(0, ::pipe(out));
  ASSERT_EQ(4, ::write(in[1], "3\n4\n", 4));
  ::close(in[1]);
  ::close(out[0]);  // nobody reads the console
  {
    std::unique_ptr<Console> console = NewStreamConsole(in[0], out[1]);
    console->Write(" REQUEST FROM USER HIS CHOICE OF SNRATIO\n");
    EXPECT_EQ("[3]", ReadResult(*console));
    EXPECT_EQ("[4]", ReadResult(*console));
  }
  struct sigaction pipe_action {};
  ::sigaction(SIGPIPE, nullptr, &pipe_action);
  EXPECT_EQ(SIG_DFL, pipe_action.sa_handler);  // put back with the console
  ::close(in[0]);
  ::close(out[1]);
}

TEST(StreamConsoleTest, ErrorLineGoesToStandardErrorOnlyWhenItIsAnotherFile) {
  int in[2];
  int out[2];
  int err[2];
  ASSERT_EQ(0, ::pipe(in));
  ASSERT_EQ(0, ::pipe(out));
  ASSERT_EQ(0, ::pipe(err));
  ::close(in[1]);
  const int same = ::dup(out[1]);  // the output's own pipe
  for (const int err_fd : {err[1], same, -1}) {
    std::unique_ptr<Console> console = NewStreamConsole(in[0], out[1], err_fd);
    console->WriteError("E1.PAR: cannot read\n");
  }
  for (const int fd : {in[0], out[1], err[1], same}) ::close(fd);
  EXPECT_EQ("E1.PAR: cannot read\n", Drain(err[0]));
  EXPECT_EQ("", Drain(out[0]));  // the reader of the output would see it twice
  ::close(out[0]);
  ::close(err[0]);
}

TEST(StreamConsoleTest, RecordedSignalEndsEveryWait) {
  int in[2];
  ASSERT_EQ(0, ::pipe(in));  // stays open and empty: a wait would block
  const int null = ::open("/dev/null", O_WRONLY);
  {
    std::unique_ptr<Console> console = NewStreamConsole(in[0], null);
    EXPECT_EQ(0, console->PendingSignal());
    ::raise(SIGHUP);
    ::raise(SIGTERM);
    EXPECT_EQ(SIGHUP, console->PendingSignal());  // the first one is kept
    EXPECT_EQ("SIGNAL", ReadResult(*console));
    EXPECT_EQ(InputResult::kSignal, console->Pause(0));
    EXPECT_EQ(InputResult::kSignal, console->ShowPicture(*TextPicture({"row"}), false));
  }
  {
    // Ctrl-\ ends the session in order, as Ctrl-C does: recorded, not fatal.
    std::unique_ptr<Console> console = NewStreamConsole(in[0], null);
    ::raise(SIGQUIT);
    EXPECT_EQ(SIGQUIT, console->PendingSignal());
    EXPECT_EQ(InputResult::kSignal, console->Pause(0));
  }
  for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction action {};
    ::sigaction(number, nullptr, &action);
    EXPECT_EQ(SIG_DFL, action.sa_handler) << "signal " << number;
  }
  // Under nohup the hangup stays ignored.
  ::signal(SIGHUP, SIG_IGN);
  {
    std::unique_ptr<Console> console = NewStreamConsole(in[0], null);
    ::raise(SIGHUP);
    EXPECT_EQ(0, console->PendingSignal());
  }
  EXPECT_EQ(SIG_IGN, ::signal(SIGHUP, SIG_DFL));
  ::close(null);
  ::close(in[0]);
  ::close(in[1]);
}

TEST(StreamConsoleTest, KeyLengthCoversWholeKeys) {
  struct Case {
    std::string bytes;
    std::size_t length;
  };
  const Case kCases[] = {
      {"", 0},
      {"x", 1},
      {"\r", 1},
      {"xy", 1},
      {"\x1b", 2},       // a lone ESC may start a sequence
      {"\x1b[A", 3},     // cursor up
      {"\x1b[15~x", 5},  // F5, then another key
      {"\x1b[1;5", 6},   // incomplete: more to come
      {"\x1bOP", 3},     // F1
      {"\x1bx", 1},      // ESC, then x
      {"\x1b[\x01", 2},  // not a sequence byte: it ends there
      {"\xc3\xa9!", 2},  // e acute
      {"\xe2\x94", 3},   // incomplete three-byte character
      {"\xe2x", 1},      // broken character: the lead byte alone
      {"\xe0\x80", 1},   // overlong already: no more to wait for
      {"\xf0\x9f\x98\x80", 4},
      {"\xff", 1},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.length, KeyLength(c.bytes)) << "bytes " << c.bytes;
}

TEST(StreamConsoleTest, ClosedStandardStreamsAreNotTakenByFiles) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(0);
    ::close(1);
    OpenMissingStandardStreams();
    const int file = ::open("/dev/null", O_WRONLY);  // a report file would come here
    char byte = 0;
    const bool input_at_end = ::read(0, &byte, 1) == 0;
    ::_exit(file > 2 && input_at_end ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Child side: a short report line on the terminal.
void Say(const std::string& text) {
  const std::string line = text + "\n";
  const ssize_t ignored = ::write(1, line.data(), line.size());
  (void)ignored;
}

const char* Name(InputResult result) {
  switch (result) {
    case InputResult::kLine:
      return "LINE";
    case InputResult::kEnd:
      return "END";
    case InputResult::kSignal:
      return "SIGNAL";
    case InputResult::kTooLong:
      return "TOO LONG";
  }
  return "?";
}

// Child side: runs |wait| on a console of the terminal and reports what it
// returned and whether the terminal mode came back; ends with 128 + n after
// signal n.
int ReportWait(const std::string& label, const std::function<InputResult(Console&)>& wait,
               Console& console) {
  termios before{};
  ::tcgetattr(0, &before);
  Say(label + " READY");
  const InputResult result = wait(console);
  termios after{};
  ::tcgetattr(0, &after);
  Say(label + " " + Name(result) +
      (SameTerminalMode(before, after) ? " MODE SAME" : " MODE CHANGED"));
  return result == InputResult::kSignal ? 128 + console.PendingSignal() : 0;
}

TEST(StreamConsolePtyTest, PauseTakesOneKeyAndPassesNothingOn) {
  PtyProgram child([] {
    std::unique_ptr<Console> console = NewStreamConsole(0, 1);
    const auto pause = [](Console& c) { return c.Pause(0); };
    ReportWait("ARROW", pause, *console);
    ReportWait("KEY", pause, *console);
    std::string line;
    const InputResult result = console->ReadLine(&line);
    Say(std::string(Name(result)) + "[" + line + "]");
    return 0;
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.ReadUntil("ARROW READY"));
  ASSERT_TRUE(child.WaitForCanonical(false));
  child.Type("\x1b[A");  // cursor up: three bytes, one key
  ASSERT_TRUE(child.ReadUntil("ARROW LINE MODE SAME"));
  ASSERT_TRUE(child.ReadUntil("KEY READY"));
  ASSERT_TRUE(child.WaitForCanonical(false));
  child.Type("Z");
  ASSERT_TRUE(child.ReadUntil("KEY LINE MODE SAME"));
  ASSERT_TRUE(child.WaitForCanonical(true));
  child.Type("hello\r");
  EXPECT_TRUE(child.ReadUntil("LINE[hello]"));
  EXPECT_EQ(0, child.Finish());
  // Neither key was echoed, and the terminal's own echo is the only one.
  EXPECT_EQ(std::string::npos, child.output().find('Z'));
  EXPECT_EQ(std::string::npos, child.output().find("[A"));
  std::size_t hellos = 0;
  for (std::size_t at = 0; (at = child.output().find("hello", at)) != std::string::npos; ++at) {
    ++hellos;
  }
  EXPECT_EQ(2u, hellos) << child.output();
}

TEST(StreamConsolePtyTest, PauseEndsAtItsTimeLimit) {
  PtyProgram child([] {
    std::unique_ptr<Console> console = NewStreamConsole(0, 1);
    const SteadyClock::time_point start = SteadyClock::now();
    const int status = ReportWait(
        "TIMED", [](Console& c) { return c.Pause(1); }, *console);
    Say("AFTER " + std::to_string(MillisSince(start)) + " MS");
    return status;
  });
  ASSERT_TRUE(child.started());
  EXPECT_TRUE(child.ReadUntil("TIMED LINE MODE SAME"));
  ASSERT_TRUE(child.ReadUntil(" MS"));
  EXPECT_EQ(0, child.Finish());
  const std::size_t at = child.output().find("AFTER ");
  ASSERT_NE(std::string::npos, at);
  const long long millis = std::atoll(child.output().c_str() + at + 6);
  EXPECT_GE(millis, 990);
  EXPECT_LT(millis, 3000);
}

TEST(StreamConsolePtyTest, InterruptDuringPauseRestoresTheTerminal) {
  PtyProgram child([] {
    std::unique_ptr<Console> console = NewStreamConsole(0, 1);
    return ReportWait(
        "PAUSE", [](Console& c) { return c.Pause(0); }, *console);
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.ReadUntil("PAUSE READY"));
  ASSERT_TRUE(child.WaitForCanonical(false));
  child.Type("\x03");  // Ctrl-C: SIGINT from the terminal
  EXPECT_TRUE(child.ReadUntil("PAUSE SIGNAL MODE SAME"));
  EXPECT_EQ(128 + SIGINT, child.Finish());
}

TEST(StreamConsolePtyTest, CrashDuringPauseStillRestoresTheTerminal) {
  PtyProgram child([] {
    ::prctl(PR_SET_DUMPABLE, 0);  // no core file
    std::unique_ptr<Console> console = NewStreamConsole(0, 1);
    return ReportWait(
        "PAUSE", [](Console& c) { return c.Pause(0); }, *console);
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.ReadUntil("PAUSE READY"));
  ASSERT_TRUE(child.WaitForCanonical(false));
  ::kill(child.pid(), SIGABRT);
  EXPECT_EQ(1000 + SIGABRT, child.Finish());
  EXPECT_TRUE(child.WaitForCanonical(true, 0));
}

TEST(StreamConsolePtyTest, SuspendDuringPictureGivesTheTerminalBack) {
  // Job control needs a process group that is not orphaned: the console
  // runs in a grandchild, in the foreground, whose parent plays the shell.
  PtyProgram child([] {
    termios shell_mode{};
    ::tcgetattr(0, &shell_mode);
    const pid_t job = ::fork();
    if (job == 0) {
      ::setpgid(0, 0);
      ::signal(SIGTTOU, SIG_IGN);
      ::tcsetpgrp(0, ::getpgrp());
      ::signal(SIGTTOU, SIG_DFL);
      std::unique_ptr<Console> console = NewStreamConsole(0, 1);
      const auto show = [](Console& c) {
        return c.ShowPicture(*TextPicture({"PICTURE ROW"}), false);
      };
      ::_exit(ReportWait("PICTURE", show, *console));
    }
    int status = 0;
    if (::waitpid(job, &status, WUNTRACED) != job || !WIFSTOPPED(status)) return 93;
    termios stopped_mode{};
    ::tcgetattr(0, &stopped_mode);
    Say(SameTerminalMode(shell_mode, stopped_mode) ? "STOPPED MODE SAME" : "STOPPED MODE CHANGED");
    ::kill(job, SIGCONT);
    if (::waitpid(job, &status, 0) != job || !WIFEXITED(status)) return 94;
    return WEXITSTATUS(status);
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.ReadUntil("PICTURE ROW"));
  ASSERT_TRUE(child.WaitForCanonical(false));
  child.Type("\x1a");  // Ctrl-Z
  ASSERT_TRUE(child.ReadUntil("STOPPED MODE SAME"));
  // Continued: the picture is drawn again and the wait goes on for its key.
  const std::size_t resumed = child.output().find("STOPPED");
  EXPECT_LT(child.output().find("\x1b[?1049l"), resumed);  // the picture's screen was left
  ASSERT_TRUE(child.ReadUntil("PICTURE ROW", 5000, resumed));
  ASSERT_TRUE(child.WaitForCanonical(false));
  child.Type("k");
  EXPECT_TRUE(child.ReadUntil("PICTURE LINE MODE SAME"));
  EXPECT_EQ(0, child.Finish());
}

TEST(StreamConsolePtyTest, PictureIsShownOnTheAlternateScreenUntilAKey) {
  PtyProgram child([] {
    std::unique_ptr<Console> console = NewStreamConsole(0, 1);
    const auto show = [](Console& c) {
      return c.ShowPicture(*TextPicture({" 20.1  dB", "A1 A2"}, 7, 2), false);
    };
    return ReportWait("PICTURE", show, *console);
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.ReadUntil("\x1b[?1049h"));
  ASSERT_TRUE(child.ReadUntil("A1 A2 \u28ff"));
  ASSERT_TRUE(child.WaitForCanonical(false));
  EXPECT_EQ(std::string::npos, child.output().find("\x1b[?1049l"));
  child.Type(" ");
  EXPECT_TRUE(child.ReadUntil("PICTURE LINE MODE SAME"));
  EXPECT_EQ(0, child.Finish());
  const std::string& out = child.output();
  const std::size_t enter = out.find("\x1b[?1049h");
  const std::size_t row = out.find(" 20.1  dB", enter);
  const std::size_t leave = out.find("\x1b[?1049l", row);
  ASSERT_NE(std::string::npos, row);
  ASSERT_NE(std::string::npos, leave);
  EXPECT_EQ(leave + 8, out.find("\x1b[H\x1b[2J", leave));  // then the screen is cleared
}

// Terminals that take no screen control (TERM dumb or unset) or are smaller
// than the picture get it as lines, with no clear, and still wait for a key.
TEST(StreamConsolePtyTest, PictureAsLinesOnDumbOrSmallTerminals) {
  struct Case {
    const char* term;  // nullptr: TERM unset
    int rows;
    int columns;
    const char* note;  // the line before the picture, or "" for none
  };
  // A small terminal is still cleared; only the picture becomes lines.
  const Case kCases[] = {
      {"dumb", 25, 80, ""},
      {nullptr, 25, 80, ""},
      {"", 30, 100, ""},
      {"xterm", 19, 80,
       "\x1b[H\x1b[2J THE TERMINAL (80 BY 19) IS SMALLER THAN THE GRAPH NEEDS (80 BY 20)"},
      {"xterm", 40, 79,
       "\x1b[H\x1b[2J THE TERMINAL (79 BY 40) IS SMALLER THAN THE GRAPH NEEDS (80 BY 20)"},
  };
  for (const Case& c : kCases) {
    const std::string label = c.term == nullptr ? "unset" : c.term;
    PtyProgram child(
        [&c] {
          if (c.term == nullptr) {
            ::unsetenv("TERM");
          } else {
            ::setenv("TERM", c.term, 1);
          }
          std::unique_ptr<Console> console = NewStreamConsole(0, 1);
          console->Clear();
          const auto show = [](Console& s) {
            return s.ShowPicture(*TextPicture({"  20.1  dB", "A1"}, 4, 2), false);
          };
          return ReportWait("PICTURE", show, *console);
        },
        -1, c.rows, c.columns);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.ReadUntil("A1 \u28ff\r\n")) << label;
    ASSERT_TRUE(child.WaitForCanonical(false)) << label;  // the key wait
    child.Type("k");
    EXPECT_TRUE(child.ReadUntil("PICTURE LINE MODE SAME")) << label;
    EXPECT_EQ(0, child.Finish()) << label;
    const std::string& out = child.output();
    EXPECT_EQ(std::string::npos, out.find('\x1b', out.find("A1 "))) << label << ": " << out;
    EXPECT_EQ(*c.note == '\0', out.find('\x1b') == std::string::npos) << label << ": " << out;
    const std::string picture = "  20.1  dB\r\nA1 \u28ff\r\n";
    const std::string note =
        *c.note == '\0' ? "" : std::string(c.note) + ": IT FOLLOWS AS TEXT\r\n";
    EXPECT_NE(std::string::npos, out.find("PICTURE READY\r\n" + note + picture))
        << label << ": " << out;
  }
}

TEST(StreamConsolePtyTest, ResizeRedrawsThePicture) {
  PtyProgram child([] {
    std::unique_ptr<Console> console = NewStreamConsole(0, 1);
    const auto show = [](Console& c) {
      return c.ShowPicture(*TextPicture({"PICTURE ROW"}), false);
    };
    return ReportWait("PICTURE", show, *console);
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.ReadUntil("PICTURE ROW"));
  ASSERT_TRUE(child.WaitForCanonical(false));
  const std::size_t first = child.output().find("PICTURE ROW");
  child.Resize(40, 120);
  // Drawn again on the alternate screen, which has not been left, at the
  // new size: the text on the row that holds its pixel rows.
  std::string redrawn = "\x1b[?1049h\x1b[H\x1b[2J";
  const std::vector<std::string> rows = TextPicture({"PICTURE ROW"})->Render(120, 40);
  ASSERT_EQ(40u, rows.size());
  EXPECT_EQ("PICTURE ROW", rows[1]);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    redrawn += "\x1b[" + std::to_string(r + 1) + ";1H" + rows[r];
  }
  ASSERT_TRUE(child.ReadUntil(redrawn, 10000, first + 1));
  EXPECT_EQ(std::string::npos, child.output().find("\x1b[?1049l"));
  child.Type(" ");
  EXPECT_TRUE(child.ReadUntil("PICTURE LINE MODE SAME"));
  EXPECT_EQ(0, child.Finish());
}

struct ProgramRun {
  int status;
  std::string terminal;
  std::string errors;
};

// Runs the real kestrel with |arguments| on a pseudo-terminal in a scratch
// folder, standard error on a pipe.
ProgramRun RunKestrel(const std::vector<const char*>& arguments) {
  ScratchFolder folder;
  int errors[2];
  EXPECT_EQ(0, ::pipe(errors));
  std::vector<char*> argv = {const_cast<char*>("kestrel")};
  for (const char* argument : arguments) argv.push_back(const_cast<char*>(argument));
  argv.push_back(nullptr);
  PtyProgram child(
      [&] {
        ::close(errors[0]);
        if (::chdir(folder.path().c_str()) != 0) return 91;
        ::execv(KH_KESTREL_BINARY, argv.data());
        return 92;
      },
      errors[1]);
  ::close(errors[1]);
  const int status = child.Finish();
  const std::string stderr_text = Drain(errors[0]);
  ::close(errors[0]);
  return {status, child.output(), stderr_text};
}

TEST(ProgramTest, CommandLineOnTerminal) {
  const ProgramRun help = RunKestrel({"--help"});
  EXPECT_EQ(0, help.status);
  EXPECT_EQ(help.terminal, RunKestrel({"-h"}).terminal);
  EXPECT_EQ(0u, help.terminal.find("Usage: kestrel [-h | --help | --version | [--svg] [--html] "
                                   "[--json] [--ascii] [--confirm NAME] [--target-beta B]]\r\n"))
      << help.terminal;
  EXPECT_NE(std::string::npos, help.terminal.find("With --ascii the response graph is drawn"));
  EXPECT_NE(std::string::npos,
            help.terminal.find("With --confirm NAME the session ends by checking"));
  // From the build tree, before an installation: the tree's samples, and
  // the program and its manual page where the build left them (an
  // installed program's text: InstalledSamplesTest).
  const std::string program = fs::path(KH_KESTREL_BINARY).lexically_normal().string();
  const std::string samples = (fs::path(KH_SOURCE_DIR) / "samples").lexically_normal().string();
  EXPECT_NE(
      std::string::npos,
      help.terminal.find("This program runs from its build tree: the sample experiments are "
                         "in\r\n" +
                         samples + ",\r\nand an installation puts them in " KH_SAMPLES_DIR ".\r\n"))
      << help.terminal;
  EXPECT_NE(std::string::npos, help.terminal.find("  cp -r " + samples +
                                                  " ~/kestrel-samples\r\n"
                                                  "  cd ~/kestrel-samples && " +
                                                  program + "\r\n"))
      << help.terminal;
  EXPECT_NE(std::string::npos,
            help.terminal.find(
                "  printf '1\\n\\n\\n3\\n1,1,1,1,1,1,1\\n0,0,0,0,0,0,0\\n' >answers.txt\r\n"
                "  " +
                program + " <answers.txt\r\nThe user's manual: man -l " +
                (fs::path(program).parent_path() / "man" / "kestrel.1").string() + "\r\n"))
      << help.terminal;
  EXPECT_EQ("", help.errors);

  const ProgramRun bogus = RunKestrel({"--bogus"});
  EXPECT_EQ(2, bogus.status);
  EXPECT_EQ(
      "usage: kestrel [-h | --help | --version | [--svg] [--html] [--json] [--ascii] [--confirm "
      "NAME] [--target-beta B]] (no file names: the program asks for its files as it runs)\n",
      bogus.errors);
  // A file name, which a new user may try first, gets the same one line.
  const ProgramRun named = RunKestrel({"SAMPLA.PAR"});
  EXPECT_EQ(2, named.status);
  EXPECT_EQ(bogus.errors, named.errors);
  EXPECT_EQ("", named.terminal);
  EXPECT_EQ("", bogus.terminal);

  // --confirm without its name is refused like an unknown option, and so
  // is --confirm followed by another option, which is not taken for a name;
  // so is --target-beta without a positive number, or given twice.
  for (const std::vector<const char*>& arguments :
       std::vector<std::vector<const char*>>{{"--confirm"},
                                             {"--confirm", "--json"},
                                             {"--svg", "--confirm", "-h"},
                                             {"--target-beta"},
                                             {"--target-beta", "0"},
                                             {"--target-beta", "-2.5"},
                                             {"--target-beta", "2.5x"},
                                             {"--target-beta", "--json"},
                                             {"--target-beta", "2", "--target-beta", "3"}}) {
    const ProgramRun nameless = RunKestrel(arguments);
    EXPECT_EQ(2, nameless.status) << arguments.back();
    EXPECT_EQ(bogus.errors, nameless.errors) << arguments.back();
  }
}

TEST(ProgramTest, InterruptAtAQuestionEndsByTheSignal) {
  ScratchFolder folder;
  PtyProgram child([&] {
    if (::chdir(folder.path().c_str()) != 0) return 91;
    ::execl(KH_KESTREL_BINARY, "kestrel", static_cast<char*>(nullptr));
    return 92;
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.ReadUntil("(DEFAULT)\r\n? "));
  child.Type("\x03");
  // Ended by SIGINT itself, not by exit(130): a shell sees the interrupt.
  EXPECT_EQ(1000 + SIGINT, child.Finish());
}

TEST(ProgramTest, InterruptStopsAShellLoopOfSessions) {
  ScratchFolder folder;
  PtyProgram child([&] {
    if (::chdir(folder.path().c_str()) != 0) return 91;
    const std::string loop =
        std::string("for n in 1 2 3; do '") + KH_KESTREL_BINARY + "'; echo NEXT $n; done";
    // bash goes on with a loop when a child ends by exit(130) after SIGINT,
    // taking it that the child dealt with the interrupt itself.
    ::execl("/bin/bash", "bash", "-c", loop.c_str(), static_cast<char*>(nullptr));
    return 92;
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.ReadUntil("(DEFAULT)\r\n? "));
  child.Type("\x03");
  const int status = child.Finish();
  EXPECT_EQ(std::string::npos, child.output().find("NEXT")) << child.output();
  EXPECT_TRUE(status == 1000 + SIGINT || status == 128 + SIGINT) << status;
}

TEST(ProgramTest, ClosedInputIsTheEndOfInput) {
  ScratchFolder folder;
  PtyProgram child([&] {
    if (::chdir(folder.path().c_str()) != 0) return 91;
    ::close(0);
    ::execl(KH_KESTREL_BINARY, "kestrel", static_cast<char*>(nullptr));
    return 92;
  });
  ASSERT_TRUE(child.started());
  EXPECT_EQ(2, child.Finish());
  EXPECT_NE(std::string::npos, child.output().find("(DEFAULT)\r\n? \r\nEND OF INPUT"))
      << child.output();
}

// ---- The response graph of a whole session on terminals of every size ----

// The picture of the sample session, as the session draws it on the fakes.
std::unique_ptr<Screen> SamplePicture() {
  FakePlatform fake({"1", "", "", "3", "0,0,0,0,0,0,0"});
  for (const char* name : {"SAMPLA.PAR", "SAMPLA.DAT"}) {
    fake.files.Put(name, ReadSourceFile(std::string("samples/") + name));
  }
  auto s = std::make_unique<AnalysisSession>();
  ResetSession(s.get(), kKestrel);
  RunSession(*s);
  return fake.console.picture() == nullptr ? nullptr
                                           : std::make_unique<Screen>(*fake.console.picture());
}

// What draws |rows| on the alternate screen, a row at each cursor address.
std::string PictureScreen(const std::vector<std::string>& rows) {
  std::string screen = "\x1b[?1049h\x1b[H\x1b[2J";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    screen += "\x1b[" + std::to_string(r + 1) + ";1H" + rows[r];
  }
  return screen;
}

// Where |rows| (a window of |columns| by |rows.size()|) fails to hold
// |labels| once each, in their order from top to bottom and left to right,
// or to fit the window; "" when it holds them.
std::string LabelFault(const std::vector<std::string>& rows, int columns,
                       const std::vector<std::string>& labels) {
  std::size_t row = 0;
  std::size_t at = 0;
  for (const std::string& label : labels) {
    while (row < rows.size() && rows[row].find(label, at) == std::string::npos) {
      ++row;
      at = 0;
    }
    if (row == rows.size()) return "\"" + label + "\" missing or out of order";
    at = rows[row].find(label, at) + label.size();
  }
  for (const std::string& label : labels) {
    const auto wanted = std::count(labels.begin(), labels.end(), label);
    long found = 0;
    for (const std::string& line : rows) {
      for (std::size_t from = line.find(label); from != std::string::npos;
           from = line.find(label, from + 1)) {
        ++found;
      }
    }
    if (found != wanted) return "\"" + label + "\" shown " + std::to_string(found) + " times";
  }
  for (const std::string& line : rows) {
    if (Cells(line).size() > static_cast<std::size_t>(columns)) return "row wider than the window";
  }
  return "";
}

// Starts kestrel in |folder| on a terminal of |rows| by |columns| with the
// sample's answers up to the graph; |plain_c| runs it in the C locale.
std::unique_ptr<PtyProgram> StartSampleGraph(const std::string& folder, int rows, int columns,
                                             bool plain_c, bool ascii_option) {
  for (const char* name : {"SAMPLA.PAR", "SAMPLA.DAT"}) {
    std::filesystem::copy_file(std::filesystem::path(KH_SOURCE_DIR) / "samples" / name,
                               std::filesystem::path(folder) / name);
  }
  auto child = std::make_unique<PtyProgram>(
      [&folder, plain_c, ascii_option] {
        if (plain_c) {
          ::unsetenv("LC_ALL");
          ::unsetenv("LC_CTYPE");
          ::setenv("LANG", "C", 1);
        }
        if (::chdir(folder.c_str()) != 0) return 91;
        ::execl(KH_KESTREL_BINARY, "kestrel", ascii_option ? "--ascii" : nullptr,
                static_cast<char*>(nullptr));
        return 92;
      },
      -1, rows, columns);
  if (!child->ReadUntil("(DEFAULT)\r\n? ")) return child;
  child->Type("1\r\r\r3\r");
  if (!child->ReadUntil(" TYPE <SPACEBAR> TO PROCEED\r\n") || !child->WaitForCanonical(false)) {
    return child;
  }
  // The verdict, the two pooling pauses and the graph scale's pause.
  child->Type("    ");
  return child;
}

TEST(ProgramTest, GraphFillsTheTerminalAtEverySize) {
  const std::unique_ptr<Screen> picture = SamplePicture();
  ASSERT_NE(nullptr, picture);
  const std::vector<std::string> labels = PictureTexts(picture->Render());
  ASSERT_EQ("TYPE <SPACEBAR> TO CONTINUE", labels.back());
  struct Case {
    int rows, columns;
    bool plain_c;  // LANG=C, no LC_ALL or LC_CTYPE
    bool ascii_option;
  };
  const Case kCases[] = {{24, 80, false, false},  {25, 80, false, false}, {50, 120, false, false},
                         {60, 200, false, false}, {50, 120, true, false}, {24, 80, false, true}};
  for (const Case& c : kCases) {
    const std::string label = std::to_string(c.columns) + " by " + std::to_string(c.rows) +
                              (c.plain_c ? " LANG=C" : "") + (c.ascii_option ? " --ascii" : "");
    const bool ascii = c.plain_c || c.ascii_option;
    // At 80 by 25 these are the bytes of the 25 rows as piped.
    const std::vector<std::string> rows =
        picture->Render(c.columns, c.rows, ascii ? PictureDots::kAscii : PictureDots::kBraille);
    ASSERT_EQ(static_cast<std::size_t>(c.rows), rows.size()) << label;
    ScratchFolder folder;
    const std::unique_ptr<PtyProgram> child =
        StartSampleGraph(folder.path(), c.rows, c.columns, c.plain_c, c.ascii_option);
    ASSERT_TRUE(child->started()) << label;
    const std::string screen = PictureScreen(rows);
    ASSERT_TRUE(child->ReadUntil(screen)) << label << "\n" << child->output();
    EXPECT_EQ("", LabelFault(rows, c.columns, labels)) << label;
    if (ascii) {
      for (const char byte : screen) {
        ASSERT_TRUE(byte >= '\x1b' && byte <= '~') << label << ": byte " << int{byte};
      }
    } else {
      // The mapping joins pieces of the bitmap at most, never splits one.
      EXPECT_GE(PixelPieces(*picture), DotPieces(rows)) << label;
    }
    if (c.columns == 80 && c.rows == 25 && !ascii) {
      // As before: the rows of the golden session's piped picture.
      const std::vector<std::string> console =
          SplitLines(ReadSourceFile("tests/golden/k7_plating_l4_graph/expected/console.txt"));
      const auto scale = std::find_if(console.begin(), console.end(), [](const std::string& line) {
        return line.rfind("  MAXFACT =", 0) == 0;
      });
      ASSERT_LT(25, console.end() - scale);
      EXPECT_EQ(std::vector<std::string>(scale + 1, scale + 26), rows);
    }
    ASSERT_EQ(0, ::kill(child->pid(), SIGTERM));
    EXPECT_EQ(1000 + SIGTERM, child->Finish()) << label;
  }
}

TEST(ProgramTest, ResizeRedrawsTheWholeGraphInsideTheNewSize) {
  const std::unique_ptr<Screen> picture = SamplePicture();
  ASSERT_NE(nullptr, picture);
  ScratchFolder folder;
  const std::unique_ptr<PtyProgram> child = StartSampleGraph(folder.path(), 50, 120, false, false);
  ASSERT_TRUE(child->started());
  ASSERT_TRUE(child->ReadUntil(PictureScreen(picture->Render(120, 50)))) << child->output();
  ASSERT_TRUE(child->WaitForCanonical(false));
  const std::size_t mark = child->output().size();
  child->Resize(24, 80);
  const std::vector<std::string> rows = picture->Render(80, 24);
  ASSERT_EQ(24u, rows.size());
  ASSERT_TRUE(child->ReadUntil(PictureScreen(rows), 10000, mark)) << child->output().substr(mark);
  EXPECT_EQ("", LabelFault(rows, 80, PictureTexts(picture->Render())));
  // Nothing is written below the new last row.
  EXPECT_EQ(std::string::npos, child->output().find("\x1b[25;1H", mark));
  child->Type(" ");
  ASSERT_TRUE(child->ReadUntil("\x1b[?1049l", 10000, mark));
  ASSERT_EQ(0, ::kill(child->pid(), SIGTERM));
  EXPECT_EQ(1000 + SIGTERM, child->Finish());
}

}  // namespace

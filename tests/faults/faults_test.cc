// Fault tests of whole sessions: report files that cannot be created or
// written, input files that are folders, huge or binary, readings that are
// not single-precision numbers, signals during a key wait on a real
// terminal, and the end of input at every question. Each fault must end the
// session with one clear line and the right exit status, and leave on disk
// what had been written. Where the real file system or terminal matters the
// real programs run in a scratch folder; elsewhere the sessions run in
// process on the fake platform.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "programs/session_flow.h"
#include "tests/support/key_wait_console.h"
#include "tests/support/program_runner.h"
#include "tests/support/pty_program.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr char kEndOfInput[] = "END OF INPUT: THE ANSWER TO THE LAST QUESTION IS MISSING";

// A whole KESTREL session on the sample files: no graph, the default
// files, the S/N ratio, nominal settings and the end answer.
const std::vector<std::string> kSampleAnswers = {
    "0", "", "", "3", "1,1,1,1,1,1,1", "0,0,0,0,0,0,0"};

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The last line of |text| that is not empty.
std::string LastLine(const std::string& text) {
  std::vector<std::string> lines = SplitLines(text);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines.empty() ? "" : lines.back();
}

int Count(const std::string& text, const std::string& needle) {
  int n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + 1)) {
    ++n;
  }
  return n;
}

std::string ReportName(const std::string& prefix, int n) {
  return prefix + std::to_string(n) + ".OUT";
}

// The lines of a report file after its first, which holds the clock time.
std::string WithoutFirstLine(const std::string& report) {
  const std::size_t end = report.find('\n');
  return end == std::string::npos ? "" : report.substr(end + 1);
}

// A scratch folder holding the KESTREL sample files.
class SampleFolder : public ScratchFolder {
 public:
  SampleFolder() {
    CopyFromSource("samples/SAMPLA.PAR");
    CopyFromSource("samples/SAMPLA.DAT");
  }
};

ChildRun RunKestrel(const ScratchFolder& folder,
                    const std::vector<std::string>& answers = kSampleAnswers) {
  return RunRealProgram(KH_KESTREL_BINARY, folder.path(), Joined(answers));
}

// ---- Report files that cannot be created or written (real programs) ----

TEST(ReportFileFaultTest, ReadOnlyFolderStopsAtTheFirstReportFile) {
  SampleFolder folder;
  ASSERT_EQ(0, ::chmod(folder.path().c_str(), 0555));
  // Root may write in a read-only folder: as root (CI) the program runs as
  // the user nobody, for whom the folder's mode holds.
  const bool as_nobody = ::geteuid() == 0;
  if (!as_nobody && ::access(folder.path().c_str(), W_OK) == 0) {
    GTEST_SKIP() << "the folder stays writable for this user";
  }
  const ChildRun run =
      RunRealProgram(KH_KESTREL_BINARY, folder.path(), Joined(kSampleAnswers), 10000, as_nobody);
  if (run.status == 93) GTEST_SKIP() << "the program cannot be run as the user nobody";
  EXPECT_EQ(kExitError, run.status);
  EXPECT_EQ("SAMPLAL1.OUT: cannot create: Permission denied", LastLine(run.out));
  EXPECT_EQ("", run.err);
}

TEST(ReportFileFaultTest, ReportNameThatIsAFolderStopsTheSession) {
  SampleFolder folder;
  ASSERT_EQ(0, ::mkdir(folder.Path("SAMPLAL4.OUT").c_str(), 0755));
  const ChildRun run = RunKestrel(folder);
  EXPECT_EQ(kExitError, run.status) << run.out;
  EXPECT_EQ("SAMPLAL4.OUT: cannot create: Is a directory", LastLine(run.out));
  EXPECT_EQ(1, Count(run.out, "SAMPLAL4.OUT"));
  EXPECT_EQ("", run.err);
  // Files 1 to 3 were created before it; nothing had been written yet.
  for (int n = 1; n <= 3; ++n) {
    EXPECT_TRUE(folder.HasFile(ReportName("SAMPLAL", n))) << n;
    EXPECT_EQ("", folder.Get(ReportName("SAMPLAL", n))) << n;
  }
  EXPECT_FALSE(folder.HasFile("SAMPLAL5.OUT"));
}

TEST(ReportFileFaultTest, FullDiskStopsWithOneLineAndKeepsTheOtherReports) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const std::string golden = "tests/golden/k7_plating_l4_graph/expected/";
  struct Case {
    int full_file;       // the report file that is a link to /dev/full
    int complete_up_to;  // files 1..n are complete when it fails
  };
  // File 9 fails with its header block, which comes after those of files 1
  // to 6; file 8 with its first line, the first pooled factor, when Tables
  // 4.1 to 4.5 are complete.
  const Case kCases[] = {{9, 0}, {8, 5}};
  for (const Case& c : kCases) {
    SampleFolder folder;
    const std::string full = ReportName("SAMPLAL", c.full_file);
    ASSERT_EQ(0, ::symlink("/dev/full", folder.Path(full).c_str()));
    const ChildRun run = RunKestrel(folder);
    EXPECT_EQ(kExitError, run.status) << full;
    EXPECT_EQ(full + ": cannot write: No space left on device", LastLine(run.out));
    EXPECT_EQ(1, Count(run.out, "No space left"));
    EXPECT_EQ("", run.err);
    for (int n = 1; n <= kReportFiles; ++n) {
      const std::string name = ReportName("SAMPLAL", n);
      if (n == c.full_file) continue;
      ASSERT_TRUE(folder.HasFile(name)) << full << ": " << name;
      // What was written is on disk: each file is the start of the same
      // file of the reference session on these inputs (whose clock differs,
      // hence the first line is left out).
      const std::string expected = WithoutFirstLine(ReadSourceFile(golden + name));
      const std::string actual = WithoutFirstLine(folder.Get(name));
      EXPECT_EQ(0u, expected.find(actual)) << full << ": " << name;
      if (n <= c.complete_up_to) {
        EXPECT_EQ(expected, actual) << full << ": " << name;
      }
      if (n <= 6) {
        EXPECT_TRUE(folder.Get(name).starts_with("TAGUCHI METHOD. L8 EXPT ..")) << name;
      }
    }
  }
}

// ---- Input files that are folders (real programs) ----

TEST(InputFileFaultTest, InputNamedByAFolderStopsBeforeAnyReport) {
  struct Case {
    const char* folder_name;
    const char* line;
  };
  const Case kCases[] = {
      {"SAMPLA.PAR", "SAMPLA.PAR: cannot read: Is a directory"},
      {"SAMPLA.DAT", "SAMPLA.DAT: cannot read: Is a directory"},
  };
  for (const Case& c : kCases) {
    ScratchFolder folder;
    for (const char* name : {"SAMPLA.PAR", "SAMPLA.DAT"}) {
      if (std::string(name) == c.folder_name) {
        ASSERT_EQ(0, ::mkdir(folder.Path(name).c_str(), 0755));
      } else {
        folder.CopyFromSource(std::string("samples/") + name);
      }
    }
    const ChildRun run = RunKestrel(folder);
    EXPECT_EQ(kExitError, run.status) << c.folder_name;
    EXPECT_EQ(c.line, LastLine(run.out));
    EXPECT_EQ("", run.err);
    EXPECT_EQ(2u, folder.Names().size()) << c.folder_name;  // no report file
  }
}

// ---- Sessions in process on the fakes ----

struct FakeRun {
  int status = -1;
  std::string console;
  std::map<std::string, std::string> files;  // what the fake disk holds
  int reads_after_end = 0;
};

FakeRun RunOnFakes(const ProgramVariant& variant, const std::vector<std::string>& answers,
                   const std::map<std::string, std::string>& inputs) {
  KeyWaitPlatform fake(answers);
  for (const auto& [name, content] : inputs) fake.files.Put(name, content);
  auto s = std::make_unique<AnalysisSession>();
  ResetSession(s.get(), variant);
  FakeRun run;
  run.status = RunSession(*s);
  run.console = fake.console.transcript();
  for (const std::string& name : fake.files.Names()) run.files[name] = fake.files.Get(name);
  run.reads_after_end = fake.console.reads_after_end();
  return run;
}

std::map<std::string, std::string> SampleInputs() {
  return {{"SAMPLA.PAR", ReadSourceFile("samples/SAMPLA.PAR")},
          {"SAMPLA.DAT", ReadSourceFile("samples/SAMPLA.DAT")}};
}

// The sample data file with the reading on line |line| (counted from 1)
// replaced by |text| in its first place.
std::string SampleDataWith(int line, const std::string& text) {
  std::vector<std::string> lines = SplitLines(ReadSourceFile("samples/SAMPLA.DAT"));
  std::string& target = lines[static_cast<std::size_t>(line - 1)];
  target = text + target.substr(target.find(','));
  return Joined(lines);
}

long long MillisOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

// The time a 100 MB line may take; the sanitizers slow every byte down.
#if defined(__SANITIZE_ADDRESS__)
constexpr long long kSecondsPerHugeLine = 30;
#else
constexpr long long kSecondsPerHugeLine = 10;
#endif

TEST(InputFileFaultTest, HundredMegabyteLineIsReadInBoundedTime) {
  const std::string par = ReadSourceFile("samples/SAMPLA.PAR");
  const std::size_t second_line = par.find('\n') + 1;
  const std::size_t kHuge = 100u << 20;
  struct Case {
    char fill;         // the line put in front of the one that holds NF:
    std::size_t size;  // |size| times |fill|
    int status;
    std::string last;  // the console's last line
  };
  const Case kCases[] = {
      // A 100 MB item where the count of control factors belongs.
      {'A', kHuge, kExitError,
       "SAMPLA.PAR:2: '" + std::string(40, 'A') +
           "...' is not a number; expected the number of control factors"},
      // A 100 MB number: too large for single precision.
      {'9', kHuge, kExitError,
       "SAMPLA.PAR:2: '" + std::string(40, '9') +
           "...' is not a number; expected the number of control factors"},
      // A million empty items, each read as 0 and skipped until NF comes.
      {',', 1u << 20, kExitNormal, " TYPE <CR> OR <ENTER> TO END THE SESSION"},
  };
  for (const Case& c : kCases) {
    std::map<std::string, std::string> inputs = SampleInputs();
    std::string& huge = inputs["SAMPLA.PAR"];
    huge = par.substr(0, second_line);
    huge.append(c.size, c.fill);
    huge += "\n" + par.substr(second_line);
    FakeRun run;
    const long long millis = MillisOf([&] { run = RunOnFakes(kKestrel, kSampleAnswers, inputs); });
    EXPECT_EQ(c.status, run.status) << c.fill;
    EXPECT_EQ(c.last, LastLine(run.console)) << c.fill;
    // Linear time: a few seconds even without optimisation; reading the
    // line again for each item, or each character, would take hours.
    EXPECT_LT(millis, kSecondsPerHugeLine * 1000) << c.fill;
  }
}

// True when |line| holds no control character, which would move the
// cursor or talk to the terminal.
bool Printable(const std::string& line) {
  for (const char ch : line) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7f) return false;
  }
  return true;
}

TEST(InputFileFaultTest, BinaryFilesEndWithOneReadableLine) {
  // Every byte value, then pseudo-random bytes.
  std::string binary;
  for (int round = 0; round < 4; ++round) {
    for (int b = 0; b < 256; ++b) binary.push_back(static_cast<char>(b));
  }
  std::mt19937 bytes(2024);
  for (int i = 0; i < 65536; ++i) binary.push_back(static_cast<char>(bytes() & 0xff));
  for (const char* name : {"SAMPLA.PAR", "SAMPLA.DAT"}) {
    std::map<std::string, std::string> inputs = SampleInputs();
    inputs[name] = binary;
    const FakeRun run = RunOnFakes(kKestrel, kSampleAnswers, inputs);
    EXPECT_EQ(kExitError, run.status) << name;
    const std::string last = LastLine(run.console);
    EXPECT_TRUE(last.starts_with(std::string(name) + ":")) << name << ": " << last;
    EXPECT_TRUE(Printable(last)) << name << ": " << last;
  }

  // The item found is shown with its control characters written out.
  struct Case {
    const char* name;
    int line;  // of the sample file, replaced by |text|
    std::string text;
    std::string last;
  };
  const Case kCases[] = {
      {"SAMPLA.PAR", 2, "\x0b\x0c",
       "SAMPLA.PAR:2: '\\x0B\\x0C' is not a number; expected the number of control factors"},
      {"SAMPLA.PAR", 3,
       "A,\x1b[2J\x1b"
       "c,3,LOW,HIGH,MID",
       "SAMPLA.PAR:3: factor A (\\x1B[2J\\x1Bc) has 3 levels; a control factor must have 2 "
       "levels"},
      {"SAMPLA.DAT", 6, "\a,1,2,3",
       "SAMPLA.DAT:6: '\\x07' is not a number; expected reading 1 at signal level 1 of run 1"},
  };
  for (const Case& c : kCases) {
    std::map<std::string, std::string> inputs = SampleInputs();
    std::vector<std::string> lines = SplitLines(inputs[c.name]);
    lines[static_cast<std::size_t>(c.line - 1)] = c.text;
    inputs[c.name] = Joined(lines);
    const FakeRun run = RunOnFakes(kKestrel, kSampleAnswers, inputs);
    EXPECT_EQ(kExitError, run.status) << c.last;
    EXPECT_EQ(c.last, LastLine(run.console));
  }
}

TEST(ReadingFaultTest, ReadingsOutsideSinglePrecisionNameTheFileAndLine) {
  struct Case {
    const char* text;
    int line;
    int readings_before;
    std::string message;
  };
  const Case kCases[] = {
      {"1E39", 6, 0,
       "SAMPLA.DAT:6: '1E39' is not a number; expected reading 1 at signal level "
       "1 of run 1"},
      {"-1E39", 10, 16,
       "SAMPLA.DAT:10: '-1E39' is not a number; expected reading 1 at signal "
       "level 2 of run 2"},
      {"3.5D38", 29, 92,
       "SAMPLA.DAT:29: '3.5D38' is not a number; expected reading 1 at "
       "signal level 3 of run 8"},
  };
  for (const Case& c : kCases) {
    std::map<std::string, std::string> inputs = SampleInputs();
    inputs["SAMPLA.DAT"] = SampleDataWith(c.line, c.text);
    const FakeRun run = RunOnFakes(kKestrel, kSampleAnswers, inputs);
    EXPECT_EQ(kExitError, run.status) << c.text;
    EXPECT_EQ(c.message, LastLine(run.console));
    // The readings before it are in the computation log: 4 at each of the
    // 3 signal levels of a run.
    const std::string& log = run.files.at("SAMPLAL7.OUT");
    EXPECT_EQ(c.readings_before, Count(log, " TCVALUE(")) << c.text;
    EXPECT_EQ(0, Count(log, " SNTCVALUE(")) << c.text;
    EXPECT_EQ(9, static_cast<int>(run.files.size()) - 2) << c.text;
  }
}

TEST(ReadingFaultTest, HugeFiniteReadingEndsAsDegenerateArithmetic) {
  std::map<std::string, std::string> inputs = SampleInputs();
  inputs["SAMPLA.DAT"] = SampleDataWith(14, "3E38");  // run 3, signal level 3
  const FakeRun run = RunOnFakes(kKestrel, kSampleAnswers, inputs);
  EXPECT_EQ(kExitError, run.status);
  const std::string last = LastLine(run.console);
  EXPECT_TRUE(last.starts_with("EXPT NO. 3: ")) << last;
  EXPECT_EQ(std::string::npos, run.console.find("OVERALL AVERAGE")) << last;
}

TEST(ReadingFaultTest, MinusZeroReadsAsZero) {
  std::map<std::string, std::string> zero = SampleInputs();
  std::map<std::string, std::string> minus_zero = SampleInputs();
  zero["SAMPLA.DAT"] = SampleDataWith(6, "0");
  minus_zero["SAMPLA.DAT"] = SampleDataWith(6, "-0");
  const FakeRun a = RunOnFakes(kKestrel, kSampleAnswers, zero);
  const FakeRun b = RunOnFakes(kKestrel, kSampleAnswers, minus_zero);
  EXPECT_EQ(kExitNormal, b.status) << LastLine(b.console);
  EXPECT_EQ(a.console, b.console);
  for (int n = 1; n <= kReportFiles; ++n) {
    const std::string name = ReportName("SAMPLAL", n);
    EXPECT_EQ(a.files.at(name), b.files.at(name)) << name;
  }
  EXPECT_NE(std::string::npos,
            b.files.at("SAMPLAL7.OUT").find(" TCVALUE( 1 , 1 , 1 )= 0   SIGNAL LEVEL = 1 \r\n"));
}

// ---- Signals during a key wait on a real terminal ----

TEST(SignalFaultTest, SignalDuringAKeyWaitRestoresTheTerminalAndKeepsTheReports) {
  const std::string golden = "tests/golden/k7_plating_l4_graph/expected/";
  struct Case {
    int signal;
    // Keys typed once the verdict waits: they end that wait, the two
    // pooling pauses, the graph scale's pause and the picture, in turn; the
    // signal comes at the next key wait.
    int keys;
    const char* wait;           // where the signal comes
    std::vector<int> complete;  // report files complete by then
  };
  const Case kCases[] = {
      {SIGHUP, 0, "the additivity verdict", {1, 2, 3, 4, 5}},
      {SIGTERM, 4, "the graph on the alternate screen", {1, 2, 3, 4, 5, 8}},
      {SIGINT, 5, "the wait before the reports are shown", {1, 2, 3, 4, 5, 6, 8, 9}},
  };
  for (const Case& c : kCases) {
    SampleFolder folder;
    PtyProgram program(KH_KESTREL_BINARY, folder.path());
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.ReadUntil("(DEFAULT)\r\n? ")) << program.output();
    termios before{};
    ASSERT_TRUE(program.Mode(&before));
    program.Type("1\r");
    ASSERT_TRUE(program.ReadUntil("'SAMPLA.PAR' \r\n? "));
    program.Type("\r");
    ASSERT_TRUE(program.ReadUntil("'SAMPLA.DAT'\r\n? "));
    program.Type("\r");
    ASSERT_TRUE(program.ReadUntil("TYPE  -->  4       \r\n\r\n? "));
    program.Type("3\r");
    ASSERT_TRUE(program.ReadUntil(" TYPE <SPACEBAR> TO PROCEED\r\n"));
    ASSERT_TRUE(program.WaitForCanonical(false));
    if (c.keys > 0) {
      program.Type(std::string(static_cast<std::size_t>(c.keys), ' '));
      // The picture's screen is left after its key, or is still shown.
      ASSERT_TRUE(program.ReadUntil(c.keys == 4 ? "\x1b[?1049h" : "\x1b[?1049l")) << c.wait;
      ASSERT_TRUE(program.WaitForCanonical(false)) << c.wait;
    }
    const std::size_t signalled_at = program.output().size();
    ASSERT_EQ(0, ::kill(program.pid(), c.signal));
    EXPECT_EQ(128 + c.signal, program.Finish()) << c.wait;
    termios after{};
    ASSERT_TRUE(program.Mode(&after));
    EXPECT_TRUE(SameTerminalMode(before, after)) << c.wait;
    const std::string tail = program.output().substr(signalled_at);
    if (c.keys == 4) {
      EXPECT_NE(std::string::npos, tail.find("\x1b[?1049l")) << c.wait;
    }
    EXPECT_EQ(std::string::npos, tail.find(" GIVE  NOMINAL  SETTINGS")) << c.wait;
    for (int n = 1; n <= kReportFiles; ++n) {
      const std::string name = ReportName("SAMPLAL", n);
      ASSERT_TRUE(folder.HasFile(name)) << c.wait << ": " << name;
      const std::string expected = WithoutFirstLine(ReadSourceFile(golden + name));
      const std::string actual = WithoutFirstLine(folder.Get(name));
      EXPECT_EQ(0u, expected.find(actual)) << c.wait << ": " << name;
      if (std::find(c.complete.begin(), c.complete.end(), n) != c.complete.end()) {
        EXPECT_EQ(expected, actual) << c.wait << ": " << name;
      }
    }
  }
}

// ---- Terminals that take no screen control, and small ones ----

// The whole program on the sample up to the graph: TERM dumb or unset takes
// no screen control at all, a small terminal gets the graph as lines after a
// line that says so; each still waits for the key under the picture.
TEST(TerminalFaultTest, PlainAndSmallTerminalsGetTheGraphAsLines) {
  struct Case {
    const char* term;  // nullptr: TERM unset
    int rows;
    int columns;
    bool escapes;  // a clear may be written (a small terminal that is not dumb)
  };
  const Case kCases[] = {
      {"dumb", 25, 80, false}, {nullptr, 25, 80, false}, {"xterm", 24, 80, true}};
  for (const Case& c : kCases) {
    const std::string label = c.term == nullptr ? "unset" : c.term;
    SampleFolder folder;
    PtyProgram program(
        [&] {
          if (c.term == nullptr) {
            ::unsetenv("TERM");
          } else {
            ::setenv("TERM", c.term, 1);
          }
          if (::chdir(folder.path().c_str()) != 0) return 91;
          ::execl(KH_KESTREL_BINARY, "kestrel", static_cast<char*>(nullptr));
          return 92;
        },
        -1, c.rows, c.columns);
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.ReadUntil("(DEFAULT)\r\n? ")) << label;
    program.Type("1\r\r\r3\r");
    ASSERT_TRUE(program.ReadUntil(" TYPE <SPACEBAR> TO PROCEED\r\n")) << label;
    ASSERT_TRUE(program.WaitForCanonical(false)) << label;
    // The verdict, the two pooling pauses and the graph scale's pause.
    program.Type("    ");
    ASSERT_TRUE(program.ReadUntil("G1G2")) << label << ": " << program.output();
    ASSERT_TRUE(program.ReadUntil(" TYPE <SPACEBAR> TO CONTINUE")) << label;
    ASSERT_TRUE(program.WaitForCanonical(false)) << label;  // the key under the picture
    const std::string out = program.output();
    EXPECT_EQ(std::string::npos, out.find("\x1b[?1049h")) << label;
    EXPECT_EQ(c.escapes, out.find('\x1b') != std::string::npos) << label;
    const std::size_t note = out.find(" THE TERMINAL (80 BY 24) IS SMALLER THAN THE GRAPH");
    EXPECT_EQ(c.escapes, note != std::string::npos) << label;
    // The picture's rows are lines of text: its scale row among them.
    EXPECT_NE(std::string::npos, out.find("\r\n   28.7  dB ")) << label;
    ASSERT_EQ(0, ::kill(program.pid(), SIGTERM));
    EXPECT_EQ(128 + SIGTERM, program.Finish()) << label;
  }
}

// ---- The end of input at every question ----

struct Script {
  const char* name;
  const ProgramVariant* variant;
  std::vector<std::string> answers;  // a whole session
  std::map<std::string, std::string> inputs;
};

std::vector<Script> WholeSessions() {
  std::vector<Script> scripts;
  for (const char* folder :
       {"k7_plating_l4_graph", "k7_three_noise_l4_beta", "h5_rather_high_pool"}) {
    const std::string path = std::string("tests/golden/") + folder + "/";
    const bool harrier = folder[0] == 'h';
    const std::string base = harrier ? "SAMPLB" : "SAMPLA";
    scripts.push_back({folder,
                       harrier ? &kHarrier : &kKestrel,
                       SplitLines(ReadSourceFile(path + "answers.txt")),
                       {{base + ".PAR", ReadSourceFile(path + base + ".PAR")},
                        {base + ".DAT", ReadSourceFile(path + base + ".DAT")}}});
  }
  // Every question asked again at least once: the graphics block, the file
  // names, the analysis choice, the settings and a refused answer line.
  scripts.push_back({"every question asked twice",
                     &kKestrel,
                     {"13", "1", "ABCDEFGH.PAR", "sub/SAMPLA.PAR", "", "run/x", "", "5", "3",
                      "1,1,1,1,1,1,4", "1,1,1,1,1,1,1", "1,2", "1,1,1,-1,2,1,1", "1,1,1,0,2,1,0",
                      "2,2,2,2,2,2,9", "2,2,2,2,2,2,2", "0,0,0,0,0,0,0"},
                     SampleInputs()});
  return scripts;
}

TEST(EndOfInputFaultTest, EveryQuestionEndsTheSessionWithOneLine) {
  for (const Script& script : WholeSessions()) {
    const std::size_t n = script.answers.size();
    for (std::size_t k = 0; k <= n; ++k) {
      const std::vector<std::string> first(script.answers.begin(),
                                           script.answers.begin() + static_cast<long>(k));
      // In a child process with a time limit: a session that asks again and
      // again at the end of input, or loops without asking, fails instead of
      // hanging the tests.
      const ChildRun child = RunInChild([&] {
        const FakeRun run = RunOnFakes(*script.variant, first, script.inputs);
        int reports = 0;
        int bare_line_ends = 0;
        for (const auto& [name, content] : run.files) {
          if (!name.ends_with(".OUT")) continue;
          ++reports;
          for (std::size_t i = 0; i < content.size(); ++i) {
            if (content[i] == '\n' && (i == 0 || content[i - 1] != '\r')) ++bare_line_ends;
          }
        }
        std::ostringstream summary;
        summary << run.status << " " << run.reads_after_end << " " << reports << " "
                << bare_line_ends << " " << Count(run.console, kEndOfInput) << " "
                << (run.console.ends_with(std::string("? \n") + kEndOfInput + "\n") ? 1 : 0);
        return summary.str();
      });
      const std::string where = std::string(script.name) + ", " + std::to_string(k) + " of " +
                                std::to_string(n) + " answers";
      ASSERT_FALSE(child.timed_out) << where << ": the session does not end";
      ASSERT_EQ(0, child.status) << where;
      std::istringstream in(child.out);
      int status = -1, reads_after_end = -1, reports = -1, bare = -1, ends = -1, last = -1;
      in >> status >> reads_after_end >> reports >> bare >> ends >> last;
      EXPECT_TRUE(reports == 0 || reports == 9) << where << ": " << reports << " report files";
      EXPECT_EQ(0, bare) << where;
      if (k == n) {
        EXPECT_EQ(kExitNormal, status) << where;
        EXPECT_EQ(0, ends) << where;
        continue;
      }
      EXPECT_EQ(kExitError, status) << where;
      EXPECT_EQ(1, reads_after_end) << where << ": answers asked for after the end";
      EXPECT_EQ(1, ends) << where;
      EXPECT_EQ(1, last) << where << ": the line does not follow the last prompt";
    }
  }
}

}  // namespace

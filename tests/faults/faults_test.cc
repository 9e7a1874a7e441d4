// Fault tests of whole sessions: report files that cannot be created or
// written, that are symbolic links or input files by another name, that
// another session holds or replaced while shown; input files named in
// another case, that are folders, not
// regular files, huge or binary, file names with control characters,
// overlong answer lines, readings that are not single-precision numbers,
// failed or stalled standard output, standard output closed and standard
// input that cannot be read, running out of memory, signals at any moment (a
// terminal whose output the user stopped included), and the end of input at
// every question. Each fault must end the
// session with one clear line and the right exit status, and leave on disk
// what had been written. Where the real file system or terminal matters the
// real programs run in a scratch folder; elsewhere the sessions run in
// process on the fake platform.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/real_platform.h"
#include "programs/session_flow.h"
#include "tests/support/key_wait_console.h"
#include "tests/support/option_session.h"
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
  EXPECT_EQ("SAMPLAL1.OUT: cannot create: Permission denied\n", run.err);
}

// Every file of |folder| with its content ("<folder>" for a folder).
std::map<std::string, std::string> FolderContents(const ScratchFolder& folder) {
  std::map<std::string, std::string> contents;
  for (const std::string& name : folder.Names()) {
    contents[name] = folder.HasFile(name) ? folder.Get(name) : "<folder>";
  }
  return contents;
}

TEST(ReportFileFaultTest, ReportFileThatCannotBeCreatedLeavesEveryFileAsItWas) {
  for (const bool earlier_session : {false, true}) {
    SampleFolder folder;
    if (earlier_session) {
      for (int n = 1; n <= kReportFiles; ++n) {
        if (n == 4) continue;
        ASSERT_TRUE(folder.Put(ReportName("SAMPLAL", n), "EARLIER " + std::to_string(n)));
      }
    }
    ASSERT_EQ(0, ::mkdir(folder.Path("SAMPLAL4.OUT").c_str(), 0755));
    const std::map<std::string, std::string> before = FolderContents(folder);
    const ChildRun run = RunKestrel(folder);
    EXPECT_EQ(kExitError, run.status) << run.out;
    EXPECT_EQ("SAMPLAL4.OUT: cannot create: Is a directory", LastLine(run.out));
    EXPECT_EQ(1, Count(run.out, "SAMPLAL4.OUT"));
    EXPECT_EQ("SAMPLAL4.OUT: cannot create: Is a directory\n", run.err);
    // No file emptied, none made: an earlier session's files are whole, and
    // without one there are no new empty files.
    EXPECT_EQ(before, FolderContents(folder)) << "earlier session " << earlier_session;
  }
}

TEST(ReportFileFaultTest, ReportFileThatIsAnInputFileIsRefused) {
  struct Case {
    const char* what;
    const char* input;   // the input file that is also a report file
    const char* report;  // by this report name
    bool hard_link;      // a second name of the input, or the input a symbolic link to it
  };
  const Case kCases[] = {
      {"the data file hard-linked", "SAMPLA.DAT", "SAMPLAL4.OUT", true},
      {"the parameter file hard-linked", "SAMPLA.PAR", "SAMPLAL1.OUT", true},
      {"the data file a symbolic link to a report", "SAMPLA.DAT", "SAMPLAL9.OUT", false},
  };
  for (const Case& c : kCases) {
    SampleFolder folder;
    if (c.hard_link) {
      ASSERT_EQ(0, ::link(folder.Path(c.input).c_str(), folder.Path(c.report).c_str())) << c.what;
    } else {
      ASSERT_EQ(0, ::rename(folder.Path(c.input).c_str(), folder.Path(c.report).c_str()));
      ASSERT_EQ(0, ::symlink(c.report, folder.Path(c.input).c_str()));
    }
    const std::map<std::string, std::string> before = FolderContents(folder);
    const ChildRun run = RunKestrel(folder);
    const std::string line =
        std::string(c.report) + ": cannot create: the same file as the input file " + c.input;
    EXPECT_EQ(kExitError, run.status) << c.what << "\n" << run.out;
    EXPECT_EQ(line, LastLine(run.out)) << c.what;
    EXPECT_EQ(line + "\n", run.err) << c.what;
    // Refused before anything is emptied: the input keeps its readings.
    EXPECT_EQ(before, FolderContents(folder)) << c.what;
  }
}

// Answers the sample session's questions on the terminal, the graph asked
// for, up to the key wait under the additivity verdict.
void AnswerUpToTheVerdict(PtyProgram& program) {
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.ReadUntil("(DEFAULT)\r\n? ")) << program.output();
  program.Type("1\r");
  ASSERT_TRUE(program.ReadUntil("'SAMPLA.PAR' \r\n? "));
  program.Type("\r");
  ASSERT_TRUE(program.ReadUntil("'SAMPLA.DAT'\r\n? "));
  program.Type("\r");
  ASSERT_TRUE(program.ReadUntil("TYPE  -->  4       \r\n\r\n? "));
  program.Type("3\r");
  ASSERT_TRUE(program.ReadUntil(" TYPE <SPACEBAR> TO PROCEED\r\n"));
  ASSERT_TRUE(program.WaitForCanonical(false));
}

TEST(ReportFileFaultTest, SecondSessionFindsTheReportFilesHeldAndChangesNone) {
  SampleFolder folder;
  PtyProgram first(KH_KESTREL_BINARY, folder.path());
  ASSERT_NO_FATAL_FAILURE(AnswerUpToTheVerdict(first));
  const std::map<std::string, std::string> held = FolderContents(folder);
  ASSERT_EQ(2u + kReportFiles, held.size());

  const ChildRun second = RunKestrel(folder);
  const std::string line = "SAMPLAL1.OUT: cannot create: the file is in use by another session";
  EXPECT_EQ(kExitError, second.status) << second.out;
  EXPECT_EQ(line, LastLine(second.out));
  EXPECT_EQ(line + "\n", second.err);
  EXPECT_EQ(held, FolderContents(folder));

  // A session killed outright leaves no hold and no lock file behind.
  ASSERT_EQ(0, ::kill(first.pid(), SIGKILL));
  EXPECT_EQ(1000 + SIGKILL, first.Finish());
  const ChildRun third = RunKestrel(folder);
  EXPECT_EQ(kExitNormal, third.status) << third.out;
  EXPECT_EQ(held.size(), folder.Names().size());
}

TEST(ReportFileFaultTest, ShownFilesAreWhatTheSessionWroteThoughANameLeadsElsewhere) {
  SampleFolder folder;
  ScratchFolder elsewhere;
  ASSERT_TRUE(elsewhere.Put("OTHER", "NOT THE REPORT\r\nSECOND LINE\r\n"));
  PtyProgram program(KH_KESTREL_BINARY, folder.path());
  ASSERT_NO_FATAL_FAILURE(AnswerUpToTheVerdict(program));
  const std::string written = folder.Get("SAMPLAL1.OUT");
  // While the session waits, file 1's name is made a link to another file.
  ASSERT_EQ(0, ::unlink(folder.Path("SAMPLAL1.OUT").c_str()));
  ASSERT_EQ(0, ::symlink(elsewhere.Path("OTHER").c_str(), folder.Path("SAMPLAL1.OUT").c_str()));
  const std::size_t mark = program.output().size();
  // The verdict, the two pooling pauses, the graph scale's pause, the
  // picture, the wait before the files are shown and the pauses after files
  // 1 to 6.
  program.Type(std::string(12, ' '));
  ASSERT_TRUE(program.ReadUntil(" GIVE  NOMINAL  SETTINGS", 10000, mark)) << program.output();
  ASSERT_EQ(0, ::kill(program.pid(), SIGTERM));
  EXPECT_EQ(1000 + SIGTERM, program.Finish());
  const std::string shown = program.output().substr(mark);
  EXPECT_EQ(std::string::npos, shown.find("NOT THE REPORT")) << shown;
  // Table 4.1's rule line, shown without its leading blanks.
  ASSERT_NE(std::string::npos, written.find("    |-------"));
  EXPECT_NE(std::string::npos, shown.find("\r\n|-------")) << shown;
  EXPECT_EQ("NOT THE REPORT\r\nSECOND LINE\r\n", elsewhere.Get("OTHER"));
}

TEST(ReportFileFaultTest, ReportNameThatIsASymbolicLinkIsRefused) {
  struct Case {
    const char* what;
    bool target_exists;
  };
  const Case kCases[] = {{"a link to a file elsewhere", true}, {"a dangling link", false}};
  for (const Case& c : kCases) {
    SampleFolder folder;
    ScratchFolder elsewhere;
    const std::string target = elsewhere.Path("PRECIOUS");
    if (c.target_exists) {
      ASSERT_TRUE(elsewhere.Put("PRECIOUS", "kept\n"));
    }
    ASSERT_EQ(0, ::symlink(target.c_str(), folder.Path("SAMPLAL4.OUT").c_str()));
    const ChildRun run = RunKestrel(folder);
    const std::string line = "SAMPLAL4.OUT: cannot create: the name is a symbolic link";
    EXPECT_EQ(kExitError, run.status) << c.what;
    EXPECT_EQ(line, LastLine(run.out)) << c.what;
    EXPECT_EQ(line + "\n", run.err) << c.what;
    // Nothing outside the folder is touched; the link stays as it was.
    EXPECT_EQ(c.target_exists ? std::vector<std::string>{"PRECIOUS"} : std::vector<std::string>{},
              elsewhere.Names())
        << c.what;
    if (c.target_exists) {
      EXPECT_EQ("kept\n", elsewhere.Get("PRECIOUS")) << c.what;
    }
    struct stat info {};
    ASSERT_EQ(0, ::lstat(folder.Path("SAMPLAL4.OUT").c_str(), &info));
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << c.what;
  }
}

// ---- Input files named in another case (real programs) ----

TEST(InputFileFaultTest, InputFilesAreFoundInAnyCase) {
  struct Case {
    std::vector<std::string> files;  // the sample's two files by these names
    int status;
    const char* last;
  };
  const Case kCases[] = {
      {{"weld.par", "weld.dat"}, kExitNormal, " TYPE <CR> OR <ENTER> TO END THE SESSION"},
      {{"WELD.Par", "Weld.dat"}, kExitNormal, " TYPE <CR> OR <ENTER> TO END THE SESSION"},
      {{"WELD.par", "weld.par"},
       kExitError,
       "weld.PAR: cannot read: more than one file has this name in another case: WELD.par, "
       "weld.par"},
  };
  for (const Case& c : kCases) {
    ScratchFolder folder;
    ASSERT_TRUE(folder.Put(c.files[0], ReadSourceFile("samples/SAMPLA.PAR")));
    ASSERT_TRUE(folder.Put(c.files[1], ReadSourceFile("samples/SAMPLA.DAT")));
    std::vector<std::string> answers = kSampleAnswers;
    answers[1] = "weld";
    const ChildRun run = RunKestrel(folder, answers);
    EXPECT_EQ(c.status, run.status) << c.files[0] << "\n" << run.out;
    EXPECT_EQ(c.last, LastLine(run.out)) << c.files[0];
    // The report files have the names the dialogue gives.
    EXPECT_EQ(c.status == kExitNormal, folder.HasFile("weldL1.OUT")) << c.files[0];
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
    EXPECT_EQ(std::string(c.line) + "\n", run.err);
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
                   const std::map<std::string, std::string>& inputs,
                   const std::function<void(KeyWaitPlatform&)>& setup = {}) {
  KeyWaitPlatform fake(answers);
  for (const auto& [name, content] : inputs) fake.files.Put(name, content);
  if (setup) setup(fake);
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

// The time a line of nearly 64 MiB may take; the sanitizers slow every byte
// down.
#if defined(__SANITIZE_ADDRESS__)
constexpr long long kSecondsPerHugeLine = 30;
#else
constexpr long long kSecondsPerHugeLine = 10;
#endif

TEST(InputFileFaultTest, LineNearTheInputBoundIsReadInBoundedTime) {
  const std::string par = ReadSourceFile("samples/SAMPLA.PAR");
  const std::size_t second_line = par.find('\n') + 1;
  // Just under the bound of an input file, which the fakes keep too.
  const std::size_t kHuge = (64u << 20) - par.size() - 2;
  struct Case {
    char fill;         // the line put in front of the one that holds NF:
    std::size_t size;  // |size| times |fill|
    int status;
    std::string last;  // the console's last line
  };
  const Case kCases[] = {
      // A 64 MiB item where the count of control factors belongs.
      {'A', kHuge, kExitError,
       "SAMPLA.PAR:2: '" + std::string(40, 'A') +
           "...' is not a number; expected the number of control factors"},
      // A 64 MiB number: too large for single precision.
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

TEST(ReadingFaultTest, TotsumsqRoundedToZeroMeetsTheFailedVerdictFirst) {
  // The failed verdict ends the session before TOTSUMSQ divides.
  const FakeRun run = RunOnFakes(kHarrier, {"0", "", "", "4"}, TotsumsqRoundedToZero());
  EXPECT_EQ(1, run.status);
  const std::string interacting =
      " SOME FACTORS ARE INTERACTING strongly  OR SOME IMPORTANT FACTOR IS not included";
  const std::size_t from = run.console.find(" OVERALL AVERAGE");
  ASSERT_NE(std::string::npos, from) << run.console;
  EXPECT_EQ(
      Joined({" OVERALL AVERAGE =  100 ",
              " ERRSQ = 2.514571E-08  TOTSUMSQ = 0  TOTFACTSQ = 2.514571E-08 ",
              " DEGREES OF FREEDOM USED BY THE EXPT = 5  DEGREES OF FREEDOM FOR ERROR = 3 ",
              " MEANSQERR (PER DEGREE OF FREEDOM) = 8.381903E-09 ", "", " +++++++", "",
              " ANOVA ERROR IS very very high  33.3 % INDICATING failure OF ADDITIVITY",
              interacting, "", " +++++++", "",
              " program is going to be aborted as error is TOO HIGH", " TYPE <CR> OR <ENTER> "}),
      run.console.substr(from));
}

// ---- File names typed at the file questions ----

constexpr char kControlRefusal[] = " A FILE NAME CANNOT HOLD CONTROL CHARACTERS ";

TEST(FileNameFaultTest, NameWithAControlCharacterIsAskedForAgain) {
  struct Case {
    std::size_t answer;  // 1: the parameter file's name, 2: the data file's
    std::string name;
  };
  const Case kCases[] = {
      {1, std::string("SAMPLA\0", 7)},
      {1, std::string("\0SAMPLA.PAR", 11)},
      {1, "SAM\tPLA"},
      {1, "SAMPLA\x7f"},
      {2, std::string("SAMPLA.DAT\0", 11)},
      {2, "\x1b[2J"},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> answers = kSampleAnswers;
    answers.insert(answers.begin() + static_cast<long>(c.answer), c.name);
    const FakeRun run = RunOnFakes(kKestrel, answers, SampleInputs());
    EXPECT_EQ(kExitNormal, run.status) << c.answer << ": " << LastLine(run.console);
    EXPECT_EQ(1, Count(run.console, std::string(kControlRefusal) + "\n")) << c.answer;
    EXPECT_EQ(2u + kReportFiles, run.files.size()) << c.answer;  // no file of another name
  }
}

TEST(FileNameFaultTest, NameCutShortByANulNeitherReadsNorOverwritesAFile) {
  // The name "AB" and a NUL, with a file "AB" in the folder: the system
  // would take the name as "AB", read it and create every report over it.
  SampleFolder folder;
  const std::string par = ReadSourceFile("samples/SAMPLA.PAR");
  ASSERT_TRUE(folder.Put("AB", par));
  std::vector<std::string> answers = kSampleAnswers;
  answers.insert(answers.begin() + 1, std::string("AB\0", 3));
  const ChildRun run = RunKestrel(folder, answers);
  EXPECT_EQ(kExitNormal, run.status) << LastLine(run.out);
  EXPECT_EQ(1, Count(run.out, kControlRefusal));
  EXPECT_EQ(par, folder.Get("AB"));
  EXPECT_EQ(3u + kReportFiles, folder.Names().size());
  EXPECT_TRUE(folder.HasFile("SAMPLAL9.OUT"));
}

// ---- Input files that are not regular files of a bounded size ----

TEST(InputFileFaultTest, InputThatIsNotARegularFileOrTooLargeIsRefusedAtOnce) {
  enum class Kind { kFifo, kDevice, kSocket, kHuge, kLinkToAFile };
  struct Case {
    const char* name;
    Kind kind;
    const char* reason;  // null: the file is read and the session ends normally
  };
  const Case kCases[] = {
      {"SAMPLA.PAR", Kind::kFifo, "not a regular file"},
      {"SAMPLA.DAT", Kind::kFifo, "not a regular file"},
      {"SAMPLA.DAT", Kind::kDevice, "not a regular file"},
      {"SAMPLA.PAR", Kind::kSocket, "not a regular file"},
      {"SAMPLA.DAT", Kind::kHuge, "larger than 64 MiB"},
      {"SAMPLA.PAR", Kind::kLinkToAFile, nullptr},
  };
  for (const Case& c : kCases) {
    SampleFolder folder;
    ScratchFolder elsewhere;
    const std::string path = folder.Path(c.name);
    const std::string where = std::string(c.name) + " " + std::to_string(static_cast<int>(c.kind));
    int held = -1;  // a writer that stays silent, or the socket
    switch (c.kind) {
      case Kind::kFifo:
        ASSERT_EQ(0, ::unlink(path.c_str()));
        ASSERT_EQ(0, ::mkfifo(path.c_str(), 0644));
        held = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(held, 0);
        break;
      case Kind::kDevice:
        ASSERT_EQ(0, ::unlink(path.c_str()));
        ASSERT_EQ(0, ::symlink("/dev/zero", path.c_str()));
        break;
      case Kind::kSocket: {
        ASSERT_EQ(0, ::unlink(path.c_str()));
        held = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(held, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(path.size(), sizeof address.sun_path);
        path.copy(address.sun_path, path.size());
        ASSERT_EQ(0, ::bind(held, reinterpret_cast<const sockaddr*>(&address), sizeof address));
        break;
      }
      case Kind::kHuge:
        // The sample, then zeros up to one byte over the bound (a sparse file).
        ASSERT_EQ(0, ::truncate(path.c_str(), (off_t{64} << 20) + 1));
        break;
      case Kind::kLinkToAFile:
        ASSERT_TRUE(elsewhere.CopyFromSource(std::string("samples/") + c.name));
        ASSERT_EQ(0, ::unlink(path.c_str()));
        ASSERT_EQ(0, ::symlink(elsewhere.Path(c.name).c_str(), path.c_str()));
        break;
    }
    const ChildRun run = RunKestrel(folder);
    if (held >= 0) ::close(held);
    ASSERT_FALSE(run.timed_out) << where;
    if (c.reason == nullptr) {
      EXPECT_EQ(kExitNormal, run.status) << where << ": " << LastLine(run.out);
      continue;
    }
    const std::string line = std::string(c.name) + ": cannot read: " + c.reason;
    EXPECT_EQ(kExitError, run.status) << where;
    EXPECT_EQ(line, LastLine(run.out)) << where;
    EXPECT_EQ(line + "\n", run.err) << where;
    EXPECT_FALSE(folder.HasFile("SAMPLAL1.OUT")) << where;
  }
}

// ---- Answer lines ----

TEST(AnswerLineFaultTest, LineOverTheLimitIsRefusedWithoutBeingKept) {
  struct Case {
    std::size_t blanks;  // before the first answer, "0"
    const char* end;     // of that line, before its LF
    bool refused;
  };
  // A line of 64 KiB is read (a CR before the LF is no part of it); one byte
  // more and it is refused, however long it runs.
  const Case kCases[] = {
      {65535, "", false},
      {65535, "\r", false},
      {65536, "", true},
      {8u << 20, "", true},
  };
  for (const Case& c : kCases) {
    SampleFolder folder;
    std::vector<std::string> answers = kSampleAnswers;
    answers.front() = std::string(c.blanks, ' ') + "0" + c.end;
    if (c.refused) answers.insert(answers.begin() + 1, "0");
    const ChildRun run = RunKestrel(folder, answers);
    EXPECT_EQ(kExitNormal, run.status) << c.blanks << ": " << LastLine(run.out);
    EXPECT_EQ(c.refused ? 1 : 0, Count(run.out, "?REDO FROM START")) << c.blanks;
    // A refused line is not echoed: only its line end is.
    if (c.refused) {
      EXPECT_LT(run.out.size(), 64u << 10) << c.blanks;
    }
    EXPECT_TRUE(folder.HasFile("SAMPLAL9.OUT")) << c.blanks;
  }
}

// The report files of the sample session, without their first lines.
std::map<std::string, std::string> NormalReports() {
  SampleFolder folder;
  const ChildRun run = RunKestrel(folder);
  EXPECT_EQ(kExitNormal, run.status);
  std::map<std::string, std::string> reports;
  for (int n = 1; n <= kReportFiles; ++n) {
    const std::string name = ReportName("SAMPLAL", n);
    reports[name] = WithoutFirstLine(folder.Get(name));
  }
  return reports;
}

// Each report file in |folder| holds the start of the same file of a normal
// session: what was written before the session ended is on disk.
void ExpectReportsThatBeginAsNormal(const ScratchFolder& folder,
                                    const std::map<std::string, std::string>& normal,
                                    const std::string& where) {
  for (const auto& [name, expected] : normal) {
    if (!folder.HasFile(name)) continue;
    EXPECT_EQ(0u, expected.find(WithoutFirstLine(folder.Get(name)))) << where << ": " << name;
  }
}

// Runs in the program's child before it starts: standard output becomes a
// pipe watched by another process. With a |trigger|, the watcher copies
// what comes to the captured output and sends |signal| to the program once
// |trigger| has come; without one, the pipe (two pages) is never read, and
// the signal comes once it is full, so that a write of the program stalls.
// The watcher keeps the pipe open until the program has ended, so that only
// the signal can end the stalled write.
void WatchOutput(int signal, const std::string& trigger) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) ::_exit(94);
  constexpr int kPipeSize = 8192;
  if (trigger.empty() && ::fcntl(pipe_fds[1], F_SETPIPE_SZ, kPipeSize) < 0) ::_exit(94);
  const pid_t program = ::getpid();
  const int program_fd = static_cast<int>(::syscall(SYS_pidfd_open, program, 0));
  if (program_fd < 0) ::_exit(95);
  const pid_t watcher = ::fork();
  if (watcher < 0) ::_exit(96);
  if (watcher == 0) {
    std::string seen;
    bool sent = false;
    int out_fd = trigger.empty() ? -1 : pipe_fds[0];
    if (!trigger.empty()) ::close(pipe_fds[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(9);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd fds[2] = {{program_fd, POLLIN, 0}, {out_fd, POLLIN, 0}};
      if (::poll(fds, 2, 5) > 0 && fds[0].revents != 0) break;  // the program has ended
      if (out_fd >= 0 && fds[1].revents != 0) {
        char buffer[4096];
        const ssize_t n = ::read(out_fd, buffer, sizeof buffer);
        if (n <= 0) {
          out_fd = -1;
          continue;
        }
        if (::write(1, buffer, static_cast<std::size_t>(n)) != n) ::_exit(97);
        seen.append(buffer, static_cast<std::size_t>(n));
        if (seen.size() > 4096) seen.erase(0, seen.size() - 4096);
        if (!sent && seen.find(trigger) != std::string::npos) sent = ::kill(program, signal) == 0;
      }
      // Full: more than a page waits and no write would go through now.
      pollfd room = {pipe_fds[1], POLLOUT, 0};
      int queued = 0;
      if (trigger.empty() && !sent && ::ioctl(pipe_fds[0], FIONREAD, &queued) == 0 &&
          queued > kPipeSize / 2 && ::poll(&room, 1, 0) == 0) {
        sent = ::kill(program, signal) == 0;
      }
    }
    ::_exit(0);
  }
  ::close(program_fd);
  ::close(pipe_fds[0]);
  ::dup2(pipe_fds[1], 1);
  ::close(pipe_fds[1]);
}

// Makes |path| the standard stream |fd| of the child.
void Redirect(int fd, const char* path, int flags) {
  const int opened = ::open(path, flags);
  if (opened < 0 || ::dup2(opened, fd) < 0) ::_exit(98);
  ::close(opened);
}

// ---- Signals while the session is stuck on its input or output ----

TEST(SignalFaultTest, SignalEndsASessionStuckOnItsInputOrOutput) {
  const std::map<std::string, std::string> normal = NormalReports();
  struct Case {
    const char* what;
    bool input_from_zero;  // an endless answer line of NULs
    std::string trigger;   // empty: standard output is a pipe nobody reads
  };
  const Case kCases[] = {
      {"standard input from /dev/zero", true, "?REDO FROM START"},
      {"a write stalled on a full pipe", false, ""},
  };
  for (const Case& c : kCases) {
    SampleFolder folder;
    const ChildRun run =
        RunRealProgram(KH_KESTREL_BINARY, folder.path(), Joined(kSampleAnswers), 10000, false, [&] {
          if (c.input_from_zero) Redirect(0, "/dev/zero", O_RDONLY);
          WatchOutput(SIGTERM, c.trigger);
        });
    ASSERT_FALSE(run.timed_out) << c.what;
    // Ended by the signal itself, as a shell expects of an interrupted program.
    EXPECT_EQ(1000 + SIGTERM, run.status) << c.what;
    if (c.input_from_zero) {
      EXPECT_EQ(1, Count(run.out, "?REDO FROM START")) << c.what;
    }
    ExpectReportsThatBeginAsNormal(folder, normal, c.what);
  }
}

TEST(SignalFaultTest, SignalEndsAWriteStalledAfterPartOfIt) {
  // The console's output goes to a pipe of one page that nobody reads: a
  // flush larger than that writes a page and stalls; the signal comes then,
  // aimed at the writing thread. The write must not be taken up again.
  const ChildRun run = RunInChild(
      []() -> std::string {
        int pipe_fds[2];
        if (::pipe(pipe_fds) != 0) return "no pipe";
        constexpr int kPipeSize = 4096;
        if (::fcntl(pipe_fds[1], F_SETPIPE_SZ, kPipeSize) != kPipeSize) return "no pipe size";
        const int input = ::open("/dev/null", O_RDONLY);
        std::unique_ptr<Console> console = NewStreamConsole(input, pipe_fds[1]);
        const pthread_t writer = ::pthread_self();
        std::thread signaller([&] {
          for (int round = 0; round < 2000; ++round) {
            int queued = 0;
            if (::ioctl(pipe_fds[0], FIONREAD, &queued) == 0 && queued == kPipeSize) {
              ::pthread_kill(writer, SIGTERM);
              return;
            }
            pollfd none{-1, 0, 0};
            ::poll(&none, 1, 2);
          }
        });
        console->Write(std::string(256 << 10, 'x'));  // more than the buffer: flushed now
        signaller.join();
        return "ended by " + std::to_string(console->PendingSignal());
      },
      5000);
  EXPECT_FALSE(run.timed_out) << "the write was taken up again after the signal";
  EXPECT_EQ("ended by " + std::to_string(SIGTERM), run.out);
}

// ---- Writes that fail ----

TEST(WriteFaultTest, FailedWriteEndsTheSessionButABrokenPipeDoesNot) {
  const std::map<std::string, std::string> normal = NormalReports();
  struct Case {
    const char* what;
    std::function<void()> in_child;
    int status;
    std::string err;  // what standard error holds; "*" + tail: a report file's line
  };
  const Case kCases[] = {
      {"a file-size limit",
       [] {
         // The program's own handling counts: SIGXFSZ as a shell leaves it.
         ::signal(SIGXFSZ, SIG_DFL);
         const rlimit limit{4096, 4096};
         ::setrlimit(RLIMIT_FSIZE, &limit);
       },
       kExitError, "*: cannot write: File too large\n"},
      {"standard output on a full device", [] { Redirect(1, "/dev/full", O_WRONLY); }, kExitError,
       "standard output: cannot write: No space left on device\n"},
      {"standard output to a reader that has gone",
       [] {
         int pipe_fds[2];
         if (::pipe(pipe_fds) != 0) ::_exit(94);
         ::close(pipe_fds[0]);
         ::dup2(pipe_fds[1], 1);
         ::close(pipe_fds[1]);
       },
       kExitNormal, ""},
  };
  for (const Case& c : kCases) {
    SampleFolder folder;
    const ChildRun run = RunRealProgram(KH_KESTREL_BINARY, folder.path(), Joined(kSampleAnswers),
                                        10000, false, c.in_child);
    ASSERT_FALSE(run.timed_out) << c.what;
    EXPECT_EQ(c.status, run.status) << c.what << ": " << run.err;
    if (c.err.starts_with("*")) {
      EXPECT_TRUE(run.err.starts_with("SAMPLAL")) << c.what << ": " << run.err;
      EXPECT_TRUE(run.err.ends_with(c.err.substr(1))) << c.what << ": " << run.err;
      EXPECT_EQ(run.err, LastLine(run.out) + "\n") << c.what;
      EXPECT_EQ(1, Count(run.out, "File too large")) << c.what;
    } else {
      EXPECT_EQ(c.err, run.err) << c.what;
    }
    ExpectReportsThatBeginAsNormal(folder, normal, c.what);
    if (c.status == kExitNormal) {
      for (const auto& [name, expected] : normal) {
        EXPECT_EQ(expected, WithoutFirstLine(folder.Get(name))) << c.what << ": " << name;
      }
    }
  }
}

// ---- Standard error ----

TEST(ErrorStreamFaultTest, ErrorLinesAlsoReachStandardErrorWhenItIsAnotherFile) {
  const std::string missing = "SAMPLA.PAR: cannot read: No such file or directory";
  struct Case {
    const char* what;
    std::function<void()> in_child;
    bool separate;  // standard error is another file than standard output
  };
  const Case kCases[] = {
      {"two pipes", {}, true},
      {"standard output on /dev/null", [] { Redirect(1, "/dev/null", O_WRONLY); }, true},
      {"one pipe for both", [] { ::dup2(1, 2); }, false},
  };
  for (const Case& c : kCases) {
    ScratchFolder folder;
    folder.CopyFromSource("samples/SAMPLA.DAT");
    const ChildRun run = RunRealProgram(KH_KESTREL_BINARY, folder.path(), Joined(kSampleAnswers),
                                        10000, false, c.in_child);
    EXPECT_EQ(kExitError, run.status) << c.what;
    EXPECT_EQ(c.separate ? missing + "\n" : "", run.err) << c.what;
    // Once on the console (none when it is hidden).
    EXPECT_EQ(run.out.empty() ? 0 : 1, Count(run.out, missing)) << c.what;
  }

  // The end of input, and a stop with its own message lines (a control-factor
  // count for the other program), which end the console's output.
  SampleFolder folder;
  const ChildRun ended = RunKestrel(folder, {"0"});
  EXPECT_EQ(kExitError, ended.status);
  EXPECT_EQ(std::string(kEndOfInput) + "\n", ended.err);
  std::string par = ReadSourceFile("samples/SAMPLA.PAR");
  par.replace(par.find("\n7\n"), 3, "\n5\n");
  ASSERT_TRUE(folder.Put("SAMPLA.PAR", par));
  const ChildRun stopped = RunKestrel(folder);
  EXPECT_EQ(1, stopped.status);
  EXPECT_LT(2, Count(stopped.err, "\n")) << stopped.err;
  EXPECT_TRUE(stopped.out.ends_with(stopped.err)) << stopped.err;
}

// ---- Sessions in process: a full disk, no memory, a signal at the close ----

TEST(WriteFaultTest, FullDiskStopsWithOneLineAndKeepsTheOtherReports) {
  const FakeRun normal = RunOnFakes(kKestrel, kSampleAnswers, SampleInputs());
  struct Case {
    int full_file;       // the report file on a full disk
    int complete_up_to;  // files 1..n are complete when it fails
  };
  // File 9 fails with its header block, which comes after those of files 1
  // to 6; file 8 with its first line, the first pooled factor, when Tables
  // 4.1 to 4.5 are complete.
  const Case kCases[] = {{9, 0}, {8, 5}};
  for (const Case& c : kCases) {
    const std::string full = ReportName("SAMPLAL", c.full_file);
    const FakeRun run =
        RunOnFakes(kKestrel, kSampleAnswers, SampleInputs(),
                   [&](KeyWaitPlatform& fake) { fake.files.FailWritesAfter(full, 0); });
    EXPECT_EQ(kExitError, run.status) << full;
    EXPECT_EQ(full + ": cannot write: No space left on device", LastLine(run.console));
    EXPECT_EQ(1, Count(run.console, "No space left"));
    for (int n = 1; n <= kReportFiles; ++n) {
      const std::string name = ReportName("SAMPLAL", n);
      if (n == c.full_file) continue;
      const std::string& expected = normal.files.at(name);
      const std::string& actual = run.files.at(name);
      EXPECT_EQ(0u, expected.find(actual)) << full << ": " << name;
      if (n <= c.complete_up_to) {
        EXPECT_EQ(expected, actual) << full << ": " << name;
      }
      if (n <= 6) {
        EXPECT_TRUE(actual.starts_with("TAGUCHI METHOD. L8 EXPT ..")) << name;
      }
    }
  }
}

TEST(MemoryFaultTest, RunningOutOfMemoryEndsTheSessionWithOneLine) {
  const FakeRun normal = RunOnFakes(kKestrel, kSampleAnswers, SampleInputs());
  // At the parameter file's name, before any report file; at the settings,
  // with every report file begun.
  for (const std::size_t answer : {std::size_t{1}, std::size_t{4}}) {
    const FakeRun run =
        RunOnFakes(kKestrel, kSampleAnswers, SampleInputs(),
                   [&](KeyWaitPlatform& fake) { fake.console.RunOutOfMemoryAtAnswer(answer); });
    EXPECT_EQ(kExitError, run.status) << answer;
    EXPECT_EQ("OUT OF MEMORY: THE SESSION CANNOT GO ON", LastLine(run.console)) << answer;
    EXPECT_EQ(answer == 1 ? 2u : 2u + kReportFiles, run.files.size()) << answer;
    for (const auto& [name, content] : run.files) {
      if (!name.ends_with(".OUT")) continue;
      EXPECT_FALSE(content.empty()) << name;  // flushed
      EXPECT_EQ(0u, normal.files.at(name).find(content)) << name;
    }
  }
}

TEST(SignalFaultTest, SignalWhileTheReportFilesCloseStillEndsTheSession) {
  const FakeRun normal = RunOnFakes(kKestrel, kSampleAnswers, SampleInputs());
  const FakeRun run =
      RunOnFakes(kKestrel, kSampleAnswers, SampleInputs(), [](KeyWaitPlatform& fake) {
        fake.files.OnClose([&fake] { fake.console.RaiseSignalNow(SIGTERM); });
      });
  EXPECT_EQ(128 + SIGTERM, run.status);
  EXPECT_EQ(normal.files, run.files);  // each file complete
}

TEST(ReportFileFaultTest, ReportFilesAreOnDiskWhileAnAnswerIsAwaited) {
  // Two comparisons, then the end answer at the new-settings question.
  const std::vector<std::string> answers = {
      "0", "", "", "3", "1,1,1,1,1,1,1", "2,2,2,2,2,2,2", "0,0,0,0,0,0,0"};
  std::map<std::string, std::string> at_last_answer;
  const FakeRun run = RunOnFakes(kKestrel, answers, SampleInputs(), [&](KeyWaitPlatform& fake) {
    fake.files.BufferWrites(32 << 10);
    fake.console.OnReadLine([&fake, &at_last_answer] {
      for (const std::string& name : fake.files.Names())
        at_last_answer[name] = fake.files.Get(name);
    });
  });
  ASSERT_EQ(0, run.status) << run.console;
  // Every report file holds the comparison just made: only the end follows.
  for (int n = 1; n <= kReportFiles; ++n) {
    const std::string name = ReportName("SAMPLAL", n);
    EXPECT_EQ(run.files.at(name), at_last_answer[name]) << name;
  }
}

// ---- The files of the options: whole or not at all, and saying the status ----

const SessionOptions kAllOptions = {true, true, true};

// The JSON results' exit status, or -1 without one.
int JsonStatus(const std::string& json) {
  const std::string key = "\"exit_status\": ";
  const std::size_t at = json.find(key);
  return at == std::string::npos ? -1 : std::atoi(json.c_str() + at + key.size());
}

TEST(ResultFileFaultTest, ResultFileThatFailsAfterAStopEndsWithItsLineAndStatus2) {
  const OptionRun run = RunWithOptions(kHarrier, {2001, 3, 15, 14, 5, 30}, TotsumsqRoundedToZero(),
                                       {"0", "", "", "4"}, kAllOptions, [](FakePlatform& fake) {
                                         fake.files.Put("SAMPLBBR.HTML", "AN EARLIER PAGE");
                                         fake.files.FailWritesAfter("SAMPLBBR.HTML", 100);
                                       });
  EXPECT_EQ(kExitError, run.status);
  const std::string& console = run.fake->console.transcript();
  EXPECT_EQ("SAMPLBBR.HTML: cannot write: No space left on device", LastLine(console));
  EXPECT_NE(std::string::npos,
            console.find(" program is going to be aborted as error is TOO HIGH"));
  EXPECT_EQ("AN EARLIER PAGE", run.fake->files.Get("SAMPLBBR.HTML"));
  EXPECT_EQ(kExitError, JsonStatus(run.fake->files.Get("SAMPLBBR.JSON")));
  EXPECT_EQ(std::vector<std::string>{}, run.fake->files.FreshNames());
}

// A signal while the result files are written has them say its status,
// the page and the data alike; one after the data has taken its place
// comes after the session's end, which keeps the status the files say.
TEST(ResultFileFaultTest, SignalWhileTheResultFilesAreWrittenLeavesFilesThatAgree) {
  struct Case {
    const char* what;
    const char* opened;   // the signal comes as this file is opened
    const char* renamed;  // or as a file is given this name
    int status;
  };
  const std::string html = "SAMPLALR.HTML";
  const std::string json = "SAMPLALR.JSON";
  const Case kCases[] = {
      {"as the page is begun", "SAMPLALR.HTML.new", "", 128 + SIGTERM},
      {"as the data is begun", "SAMPLALR.JSON.new", "", 128 + SIGTERM},
      {"once the page has its place", "", "SAMPLALR.HTML", kExitNormal},
      {"once the data has its place", "", "SAMPLALR.JSON", kExitNormal},
  };
  const std::vector<std::string> answers = {"0", "", "", "3", "1,1,1,1,1,1,1", "0,0,0,0,0,0,0", ""};
  for (const Case& c : kCases) {
    const OptionRun run =
        RunWithOptions(kKestrel, {2001, 3, 15, 14, 5, 30}, SampleInputs(), answers, kAllOptions,
                       [&c](FakePlatform& fake) {
                         fake.files.OnOpen([&c, &fake](const std::string& name) {
                           if (name == c.opened) fake.console.RaiseSignalNow(SIGTERM);
                         });
                         fake.files.OnRename([&c, &fake](const std::string& name) {
                           if (name == c.renamed) fake.console.RaiseSignalNow(SIGTERM);
                         });
                       });
    const std::string page = run.fake->files.Get(html);
    EXPECT_EQ(c.status, run.status) << c.what;
    EXPECT_EQ(c.status, JsonStatus(run.fake->files.Get(json))) << c.what;
    EXPECT_EQ(c.status != 0,
              page.find("(exit status " + std::to_string(c.status) + ")") != std::string::npos)
        << c.what;
    EXPECT_TRUE(page.ends_with("</html>\n")) << c.what;
    EXPECT_EQ(std::vector<std::string>{}, run.fake->files.FreshNames()) << c.what;
  }
}

// The earlier session's pictures, page and data in a scratch folder.
void PutEarlierResultFiles(const ScratchFolder& folder) {
  for (const char* name : {"SAMPLALG.SVG", "SAMPLALF.SVG", "SAMPLALR.HTML", "SAMPLALR.JSON"}) {
    ASSERT_TRUE(folder.Put(name, std::string("AN EARLIER ") + name));
  }
}

// In the child of a real program: the program itself, with every option.
void ExecKestrelWithEveryOption() {
  ::execl(KH_KESTREL_BINARY, KH_KESTREL_BINARY, "--svg", "--html", "--json",
          static_cast<char*>(nullptr));
  ::_exit(92);
}

// A file-size limit (ulimit -f 48: the pictures fit, the page with both of
// them does not) cuts the page: the earlier one stays, no fresh file is
// left, and the data that could be written says status 2.
TEST(ResultFileFaultTest, FileSizeLimitLeavesTheEarlierPageAndDataThatSaysSo) {
  SampleFolder folder;
  ASSERT_NO_FATAL_FAILURE(PutEarlierResultFiles(folder));
  const ChildRun run =
      RunRealProgram(KH_KESTREL_BINARY, folder.path(), Joined(kSampleAnswers), 10000, false, [] {
        const rlimit limit{48 * 1024, 48 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ExecKestrelWithEveryOption();
      });
  EXPECT_EQ(kExitError, run.status) << run.out;
  EXPECT_EQ("SAMPLALR.HTML: cannot write: File too large\n", run.err);
  EXPECT_EQ("AN EARLIER SAMPLALR.HTML", folder.Get("SAMPLALR.HTML"));
  const std::string json = folder.Get("SAMPLALR.JSON");
  if (json != "AN EARLIER SAMPLALR.JSON") {
    EXPECT_EQ(kExitError, JsonStatus(json)) << json;
    EXPECT_TRUE(json.ends_with("}\n")) << json;
  }
  EXPECT_EQ(2u + 4 + kReportFiles, folder.Names().size());
}

// Killed outright at a question, a session leaves the earlier picture, page
// and data as they were; the fresh files it held, made with the report
// files, are left unheld, and the next session removes them.
TEST(ResultFileFaultTest, SessionKilledAtAQuestionLeavesTheEarlierFiles) {
  SampleFolder folder;
  ASSERT_NO_FATAL_FAILURE(PutEarlierResultFiles(folder));
  const std::string path = folder.path();
  PtyProgram program([&path] {
    if (::chdir(path.c_str()) != 0) return 91;
    ExecKestrelWithEveryOption();
    return 92;
  });
  ASSERT_NO_FATAL_FAILURE(AnswerUpToTheVerdict(program));
  ASSERT_EQ(0, ::kill(program.pid(), SIGKILL));
  EXPECT_EQ(1000 + SIGKILL, program.Finish());
  for (const char* name : {"SAMPLALG.SVG", "SAMPLALF.SVG", "SAMPLALR.HTML", "SAMPLALR.JSON"}) {
    EXPECT_EQ(std::string("AN EARLIER ") + name, folder.Get(name));
    EXPECT_TRUE(folder.HasFile(Files::FreshName(name, 0))) << name;
  }
  EXPECT_EQ(2u + 4 + 4 + kReportFiles, folder.Names().size());
  // The next session holds them no more than anyone: it removes them.
  const ChildRun next = RunRealProgram(KH_KESTREL_BINARY, path, Joined(kSampleAnswers), 10000,
                                       false, ExecKestrelWithEveryOption);
  EXPECT_EQ(kExitNormal, next.status) << next.out;
  EXPECT_EQ(2u + 4 + kReportFiles, folder.Names().size());
}

// Ctrl-\\ at a question ends the session in order, as Ctrl-C does: the page
// and the data say the signal's status, and no fresh file is left.
TEST(ResultFileFaultTest, QuitAtAQuestionEndsBySignalAndLeavesNoFreshFile) {
  SampleFolder folder;
  ASSERT_NO_FATAL_FAILURE(PutEarlierResultFiles(folder));
  const std::string path = folder.path();
  PtyProgram program([&path] {
    const rlimit no_core{0, 0};  // a core file would be one more file
    ::setrlimit(RLIMIT_CORE, &no_core);
    if (::chdir(path.c_str()) != 0) return 91;
    ExecKestrelWithEveryOption();
    return 92;
  });
  ASSERT_NO_FATAL_FAILURE(AnswerUpToTheVerdict(program));
  ASSERT_EQ(0, ::kill(program.pid(), SIGQUIT));
  EXPECT_EQ(1000 + SIGQUIT, program.Finish());
  EXPECT_EQ(128 + SIGQUIT, JsonStatus(folder.Get("SAMPLALR.JSON")));
  EXPECT_EQ(2u + 4 + kReportFiles, folder.Names().size());
}

// A folder that takes no new file, holding files that can be written (an
// earlier session's reports and result files), ends the session as the
// report files are made, naming the first result file, before any report
// is emptied.
TEST(ResultFileFaultTest, FolderThatTakesNoFreshFileEndsBeforeAnyReportIsEmptied) {
  SampleFolder folder;
  ASSERT_NO_FATAL_FAILURE(PutEarlierResultFiles(folder));
  for (int n = 1; n <= kReportFiles; ++n) {
    ASSERT_TRUE(folder.Put("SAMPLAL" + std::to_string(n) + ".OUT", "AN EARLIER REPORT\r\n"));
  }
  // The program in the folder too, for the user nobody to run.
  std::error_code copied;
  std::filesystem::copy_file(KH_KESTREL_BINARY, folder.Path("kestrel"), copied);
  ASSERT_FALSE(copied) << copied.message();
  ASSERT_EQ(0, ::chmod(folder.Path("kestrel").c_str(), 0755));
  for (const std::string& name : folder.Names()) {
    if (name != "kestrel") {
      ASSERT_EQ(0, ::chmod(folder.Path(name).c_str(), 0666)) << name;
    }
  }
  ASSERT_EQ(0, ::chmod(folder.path().c_str(), 0555));
  const bool as_nobody = ::geteuid() == 0;
  if (!as_nobody && ::access(folder.path().c_str(), W_OK) == 0) {
    GTEST_SKIP() << "the folder stays writable for this user";
  }
  // Every file but the program itself, as it was.
  const auto contents = [&folder] {
    std::map<std::string, std::string> files = FolderContents(folder);
    files.erase("kestrel");
    return files;
  };
  const std::map<std::string, std::string> before = contents();
  const std::string program = folder.Path("kestrel");
  const ChildRun run = RunRealProgram(KH_KESTREL_BINARY, folder.path(), Joined(kSampleAnswers),
                                      10000, as_nobody, [&program] {
                                        ::execl(program.c_str(), program.c_str(), "--svg", "--html",
                                                "--json", static_cast<char*>(nullptr));
                                        ::_exit(92);
                                      });
  if (run.status == 93) GTEST_SKIP() << "the program cannot be run as the user nobody";
  EXPECT_EQ(kExitError, run.status) << run.out;
  EXPECT_EQ("SAMPLALG.SVG: cannot create: Permission denied\n", run.err);
  EXPECT_EQ(std::string::npos, run.out.find("TYPE <SPACEBAR> TO PROCEED")) << run.out;
  EXPECT_EQ(before, contents());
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
    // The mode the program starts on: it changes none before the verdict.
    termios before{};
    ASSERT_TRUE(program.Mode(&before));
    ASSERT_NO_FATAL_FAILURE(AnswerUpToTheVerdict(program)) << c.wait;
    if (c.keys > 0) {
      program.Type(std::string(static_cast<std::size_t>(c.keys), ' '));
      // The picture's screen is left after its key, or is still shown.
      ASSERT_TRUE(program.ReadUntil(c.keys == 4 ? "\x1b[?1049h" : "\x1b[?1049l")) << c.wait;
      ASSERT_TRUE(program.WaitForCanonical(false)) << c.wait;
    }
    const std::size_t signalled_at = program.output().size();
    ASSERT_EQ(0, ::kill(program.pid(), c.signal));
    // Ended by the signal itself (a shell shows 128 + n).
    EXPECT_EQ(1000 + c.signal, program.Finish()) << c.wait;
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

// The user stops the terminal's output (Ctrl-S) under the graph, and the
// program is told to end: it must not wait on the stopped terminal to
// restore the screen. It resumes the output on its way out, so that the
// shell after it is not held up either.
TEST(SignalFaultTest, SignalEndsTheSessionWhileTheTerminalOutputIsStopped) {
  struct Case {
    const char* what;
    bool key;  // the graph's key is pressed after the stop: its screen is being left
  };
  const Case kCases[] = {{"the graph shown", false}, {"the graph's screen being left", true}};
  for (const Case& c : kCases) {
    SampleFolder folder;
    PtyProgram program(KH_KESTREL_BINARY, folder.path());
    ASSERT_TRUE(program.started());
    termios before{};
    ASSERT_TRUE(program.Mode(&before));
    ASSERT_NO_FATAL_FAILURE(AnswerUpToTheVerdict(program)) << c.what;
    program.Type("    ");  // the verdict, two pooling pauses, the graph scale
    ASSERT_TRUE(program.ReadUntil("\x1b[?1049h")) << c.what;
    ASSERT_TRUE(program.ReadUntil(" TYPE <SPACEBAR> TO CONTINUE")) << c.what;
    ASSERT_TRUE(program.WaitForCanonical(false)) << c.what;
    ASSERT_TRUE(program.StopOutput()) << c.what;
    if (c.key) {
      program.Type(" ");
      ASSERT_TRUE(program.WaitForCanonical(true)) << c.what;  // the key wait is over
    }
    const std::size_t signalled_at = program.output().size();
    ASSERT_EQ(0, ::kill(program.pid(), SIGTERM));
    EXPECT_EQ(1000 + SIGTERM, program.Finish(5000)) << c.what;
    termios after{};
    ASSERT_TRUE(program.Mode(&after));
    EXPECT_TRUE(SameTerminalMode(before, after)) << c.what;
    EXPECT_NE(std::string::npos, program.output().find("\x1b[?1049l", signalled_at)) << c.what;
  }
}

// ---- Standard streams that cannot be used ----

TEST(StandardStreamFaultTest, ClosedOutputAndUnreadableInputEndTheSessionWithOneLine) {
  struct Case {
    const char* what;
    std::function<void()> in_child;
    std::string line;  // on standard error, and on standard output when it is there
  };
  const Case kCases[] = {
      {"standard output closed", [] { ::close(1); },
       "standard output: cannot write: Bad file descriptor"},
      {"standard input a folder", [] { Redirect(0, ".", O_RDONLY); },
       "standard input: cannot read: Is a directory"},
  };
  for (const Case& c : kCases) {
    SampleFolder folder;
    const ChildRun run = RunRealProgram(KH_KESTREL_BINARY, folder.path(), Joined(kSampleAnswers),
                                        10000, false, c.in_child);
    ASSERT_FALSE(run.timed_out) << c.what;
    EXPECT_EQ(kExitError, run.status) << c.what << ": " << run.err;
    EXPECT_EQ(c.line + "\n", run.err) << c.what;
    if (!run.out.empty()) {
      EXPECT_EQ(c.line, LastLine(run.out)) << c.what;
      EXPECT_EQ(std::string::npos, run.out.find(kEndOfInput)) << c.what;
    }
    EXPECT_EQ(2u, folder.Names().size()) << c.what;  // no report file
  }

  // Answers typed at a terminal: no answer is awaited to a question that
  // could not be shown; the line reaches the terminal on standard error.
  SampleFolder folder;
  PtyProgram program([&] {
    ::close(1);
    if (::chdir(folder.path().c_str()) != 0) return 91;
    ::execl(KH_KESTREL_BINARY, "kestrel", static_cast<char*>(nullptr));
    return 92;
  });
  ASSERT_TRUE(program.started());
  EXPECT_EQ(kExitError, program.Finish(5000));
  EXPECT_EQ("standard output: cannot write: Bad file descriptor\r\n", program.output());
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
      {"dumb", 25, 80, false}, {nullptr, 25, 80, false}, {"xterm", 19, 80, true}};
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
    const std::size_t note = out.find(" THE TERMINAL (80 BY 19) IS SMALLER THAN THE GRAPH");
    EXPECT_EQ(c.escapes, note != std::string::npos) << label;
    // The picture's rows are lines of text: its scale row among them.
    EXPECT_NE(std::string::npos, out.find("\r\n   28.7  dB ")) << label;
    ASSERT_EQ(0, ::kill(program.pid(), SIGTERM));
    EXPECT_EQ(1000 + SIGTERM, program.Finish()) << label;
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

// The whole-session matrix: both programs, both analysis choices, every
// noise layout (none, L4, L9, full factorial) and the graph on and off, 32
// sessions on the fake platform with a fixed clock. Each session's console
// transcript and nine report files are compared byte for byte with
// tests/matrix/golden/<case>/, and every session is checked for the rules
// that hold in all of them: file 8 is never listed, the report files are
// named from REPORTPREFIX, every report line ends in CR LF, and no key wait
// comes after an unfinished console line.
//
// KH_UPDATE_GOLDEN=1 writes the golden files from the sessions instead (the
// test then fails, so that the new files are reviewed before they are
// committed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "programs/session_flow.h"
#include "tests/support/golden_files.h"
#include "tests/support/key_wait_console.h"
#include "tests/support/real_session.h"

namespace {

// The input files of one layout, tests/matrix/golden/inputs/BASE.PAR and
// BASE.DAT, and the answers that differ between layouts.
struct Layout {
  const char* base;
  const ProgramVariant* variant;
  const char* noise;           // the noise layout, for the case name
  const char* parameter_name;  // the answer to the parameter-file question
  const char* layout_answer;   // the answer to the noise-layout question, or null
  const char* nominal;
  const char* optimum;
  const char* next;  // the one new-settings pass
  const char* end;
};

// KESTREL with NF = 6 and 7, HARRIER with NF = 4 and 5, each count with and
// without noise factors. K6L9 and H4L9 place a noise factor in the L8
// column above NF (an empty-cell line closes each run of Table 4.3); K7L4,
// K6L9 and H5FULL share a control factor's column; K7FULL has 27 noise
// conditions (log rows numbered by hundreds).
const Layout kLayouts[] = {
    {"K6NONE", &kKestrel, "none", "K6NONE", nullptr, "1,1,1,1,1,1", "2,1,2,1,2,1", "1,2,0,2,1,2",
     "0,0,0,0,0,0"},
    {"K7L4", &kKestrel, "l4", "K7L4.PAR", "", "1,1,1,1,1,1,1", "2,2,1,2,1,2,1", "1,2,1,0,2,1,2",
     "0,0,0,0,0,0,0"},
    {"K6L9", &kKestrel, "l9", "K6L9", nullptr, "2,2,2,2,2,2", "1,1,2,1,2,1", "0,1,2,1,2,0",
     "0,0,1,1,1,1"},
    {"K7FULL", &kKestrel, "full", "K7FULL.PAR", "yes", "1,2,1,2,1,2,1", "1,1,1,1,1,1,1",
     "2,2,2,2,2,2,2", "0,0,0,0,0,0,0"},
    {"H4NONE", &kHarrier, "none", "H4NONE.PAR", nullptr, "1,1,1,1", "2,2,1,1", "1,2,2,0",
     "0,0,0,0"},
    {"H5L4", &kHarrier, "l4", "H5L4", nullptr, "1,1,1,1,1", "1,2,1,2,1", "2,1,0,1,2", "0,0,2,2,2"},
    {"H4L9", &kHarrier, "l9", "H4L9", "", "2,1,2,1", "1,2,1,2", "2,2,2,2", "0,0,0,0"},
    {"H5FULL", &kHarrier, "full", "H5FULL.PAR", "YES", "2,2,2,2,2", "1,1,1,1,1", "1,2,1,2,0",
     "0,0,0,0,0"},
};

struct MatrixCase {
  const Layout* layout;
  int snchoice;  // 3 or 4
  bool graph;
};

std::string CaseName(const MatrixCase& c) {
  std::string name = c.layout->variant->program_name;
  name += std::string("_nf") + c.layout->base[1] + "_" + c.layout->noise;
  name += c.snchoice == 3 ? "_sn" : "_beta";
  name += c.graph ? "_graph" : "_nograph";
  return name;
}

std::vector<MatrixCase> AllCases() {
  std::vector<MatrixCase> cases;
  for (const Layout& layout : kLayouts) {
    for (const int snchoice : {3, 4}) {
      for (const bool graph : {false, true}) cases.push_back({&layout, snchoice, graph});
    }
  }
  return cases;
}

std::vector<std::string> Answers(const MatrixCase& c) {
  const Layout& l = *c.layout;
  // The graphics answer: an empty line is no graph; any of 1..12 draws one.
  std::vector<std::string> answers = {c.graph ? (c.snchoice == 3 ? "1" : "12") : "",
                                      l.parameter_name};
  if (l.layout_answer != nullptr) answers.push_back(l.layout_answer);
  answers.push_back("");  // the measured-data file: the default BASENAME.DAT
  answers.push_back(std::to_string(c.snchoice));
  for (const char* settings : {l.nominal, l.optimum, l.next, l.end}) answers.push_back(settings);
  return answers;
}

// Every session's moment: the date of the transcripts and the seed.
constexpr ClockTime kClock = {2002, 11, 5, 9, 7, 3};

std::string SourcePath(const std::string& relative) {
  return std::string(KH_SOURCE_DIR) + "/tests/matrix/golden/" + relative;
}

// What one session left: the status, the transcript, the report files.
struct SessionResult {
  int status = -1;
  std::string console;
  std::string last_before_wait;
  std::string prefix;
  std::vector<std::string> file_names;  // every file on the fake disk
  std::vector<std::string> reports;     // reports[n], n = 1..9
};

SessionResult RunCase(const MatrixCase& c) {
  KeyWaitPlatform fake(Answers(c), kClock);
  for (const char* extension : {".PAR", ".DAT"}) {
    const std::string name = std::string(c.layout->base) + extension;
    std::string content;
    EXPECT_TRUE(ReadWholeFile(SourcePath("inputs/" + name), &content)) << name;
    fake.files.Put(name, content);
  }
  auto s = std::make_unique<AnalysisSession>();
  ResetSession(s.get(), *c.layout->variant);
  SessionResult result;
  result.status = RunSession(*s);
  result.console = fake.console.transcript();
  result.last_before_wait = fake.console.last_before_wait();
  result.prefix = s->REPORTPREFIX;
  result.file_names = fake.files.Names();
  result.reports.resize(kReportFiles + 1);
  for (int n = 1; n <= kReportFiles; ++n) {
    result.reports[n] = fake.files.Get(s->REPORTPREFIX + std::to_string(n) + ".OUT");
  }
  return result;
}

// The rules every session keeps, whatever its layout.
void CheckInvariants(const std::string& name, const MatrixCase& c, const SessionResult& r) {
  // REPORTPREFIX is the base name (at most 6 characters) and the letter of
  // the analysis choice; the disk holds the two inputs and the nine reports.
  const std::string base = std::string(c.layout->base).substr(0, 6);
  const std::string prefix = base + (c.snchoice == 3 ? "L" : "B");
  EXPECT_EQ(prefix, r.prefix) << name;
  std::set<std::string> expected_names = {base + ".DAT", base + ".PAR"};
  for (int n = 1; n <= kReportFiles; ++n)
    expected_names.insert(prefix + std::to_string(n) + ".OUT");
  EXPECT_EQ(std::vector<std::string>(expected_names.begin(), expected_names.end()), r.file_names)
      << name;

  // The list of output files names 1 to 7 and 9, each from column 25, and
  // file 8 appears nowhere on the console (it is neither shown nor listed).
  std::string list = " YOUR OUTPUT FILES ARE :- \n";
  for (const int n : {1, 2, 3, 4, 5, 6, 7, 9}) {
    list += std::string(24, ' ') + prefix + std::to_string(n) + ".OUT\n";
  }
  list += "\n";
  EXPECT_NE(std::string::npos, r.console.find(list)) << name;
  EXPECT_EQ(std::string::npos, r.console.find(prefix + "8.OUT")) << name;

  // Report lines end in CR LF: no bare LF, no CR alone, nothing after the
  // last line end.
  for (int n = 1; n <= kReportFiles; ++n) {
    const std::string& report = r.reports[n];
    EXPECT_FALSE(report.empty()) << name << " file " << n;
    std::size_t bad = std::string::npos;
    for (std::size_t i = 0; i < report.size() && bad == std::string::npos; ++i) {
      if (report[i] == '\n' && (i == 0 || report[i - 1] != '\r')) bad = i;
      if (report[i] == '\r' && (i + 1 == report.size() || report[i + 1] != '\n')) bad = i;
    }
    EXPECT_EQ(std::string::npos, bad) << name << " file " << n << " has a bare line end";
    EXPECT_TRUE(report.ends_with("\r\n")) << name << " file " << n;
  }

  // Every key wait finds the console at the start of a line. A session has
  // at least the verdict's, the reports' and the last one; with the graph,
  // the graph scale's pause and the picture too.
  EXPECT_EQ(std::string(r.last_before_wait.size(), '\n'), r.last_before_wait) << name;
  EXPECT_GE(r.last_before_wait.size(), c.graph ? 5u : 3u) << name;
}

TEST(SessionMatrixTest, EverySessionMatchesItsGoldenFilesAndKeepsTheRules) {
  const char* update_flag = std::getenv("KH_UPDATE_GOLDEN");
  const bool update = update_flag != nullptr && std::string(update_flag) == "1";
  const std::vector<MatrixCase> cases = AllCases();
  ASSERT_EQ(32u, cases.size());
  for (const MatrixCase& c : cases) {
    const std::string name = CaseName(c);
    const SessionResult r = RunCase(c);
    EXPECT_EQ(kExitNormal, r.status) << name << "\n" << r.console.substr(r.console.size() - 400);
    CheckInvariants(name, c, r);

    std::vector<std::pair<std::string, std::string>> outputs = {{"console.txt", r.console}};
    for (int n = 1; n <= kReportFiles; ++n) {
      outputs.emplace_back(r.prefix + std::to_string(n) + ".OUT", r.reports[n]);
    }
    for (const auto& [file, actual] : outputs) {
      const std::string path = SourcePath(name + "/" + file);
      if (update) {
        EXPECT_TRUE(WriteWholeFile(path, actual)) << path;
        continue;
      }
      std::string expected;
      EXPECT_TRUE(ReadWholeFile(path, &expected)) << "missing golden file " << path;
      EXPECT_EQ("", FirstDifference(name + "/" + file, expected, actual));
    }
  }
  if (update) {
    ADD_FAILURE() << "KH_UPDATE_GOLDEN=1: the golden files under tests/matrix/golden were "
                     "written from these sessions; review the changes before committing them";
  }
}

// The same 32 sessions as whole processes of the fixed-clock programs on
// the real console (a file in, a pipe out) and the real files of a folder.
TEST(SessionMatrixTest, EverySessionMatchesItsGoldenFilesInARealProcess) {
  for (const MatrixCase& c : AllCases()) {
    const std::string name = CaseName(c);
    std::map<std::string, std::string> inputs;
    for (const char* extension : {".PAR", ".DAT"}) {
      const std::string file = std::string(c.layout->base) + extension;
      EXPECT_TRUE(ReadWholeFile(SourcePath("inputs/" + file), &inputs[file])) << file;
    }
    const RealSession run = RunRealSession(*c.layout->variant, kClock, inputs, Answers(c));
    EXPECT_EQ(kExitNormal, run.status) << name << "\n" << run.errors;
    std::string expected;
    EXPECT_TRUE(ReadWholeFile(SourcePath(name + "/console.txt"), &expected)) << name;
    EXPECT_EQ("", FirstDifference(name + "/console.txt", expected, run.console));
    const std::string prefix =
        std::string(c.layout->base).substr(0, 6) + (c.snchoice == 3 ? "L" : "B");
    for (int n = 1; n <= kReportFiles; ++n) {
      const std::string file = prefix + std::to_string(n) + ".OUT";
      EXPECT_TRUE(ReadWholeFile(SourcePath(name + "/" + file), &expected)) << name << file;
      EXPECT_EQ("", FirstDifference(name + "/" + file, expected,
                                    run.files.count(file) != 0 ? run.files.at(file) : "<missing>"));
    }
  }
}

}  // namespace

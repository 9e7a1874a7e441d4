// Whole sessions on the fake platform, and in a process of their own on the
// real platform, compared byte for byte with golden transcripts and report
// files. Each folder of tests/golden holds the input files, answers.txt,
// session.txt (program and clock) and expected/.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "programs/session_flow.h"
#include "tests/support/fake_platform.h"
#include "tests/support/golden_files.h"
#include "tests/support/real_session.h"

namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path) {
  // ReadSourceFile takes names relative to the source root, as in "samples/SAMPLA.PAR", so the
  // full paths from the directory walk are cut down to that form first.
  return ReadSourceFile(fs::relative(path, KH_SOURCE_DIR).string());
}

struct GoldenCase {
  fs::path folder;
  // Points to one of the shared variants and owns nothing; it stays at this default unless
  // session.txt names the other program.
  const ProgramVariant* variant = &kKestrel;
  ClockTime time;
};

GoldenCase LoadCase(const fs::path& folder) {
  GoldenCase c;
  c.folder = folder;
  std::istringstream info(ReadWhole(folder / "session.txt"));
  std::string line;
  while (std::getline(info, line)) {
    // rfind from position 0 matches only at the start of the line, so it is a prefix test and
    // whatever follows the name is ignored.
    if (line.rfind("program: harrier", 0) == 0) c.variant = &kHarrier;
    int mo, d, y, h, mi, sec;
    // The fields come month, day, year; a line that does not yield all six numbers leaves the
    // clock as it was.
    if (std::sscanf(line.c_str(), "clock: %d-%d-%d %d:%d:%d", &mo, &d, &y, &h, &mi, &sec) == 6) {
      // The year is counted from 2000: "clock: 3-15-1 14:5:30" becomes {2001, 3, 15, 14, 5, 30}.
      c.time = {2000 + y, mo, d, h, mi, sec};
    }
  }
  return c;
}

TEST(GoldenSessionTest, EveryFolderMatchesItsExpectedFiles) {
  const fs::path top = fs::path(KH_SOURCE_DIR) / "tests" / "golden";
  int cases = 0;
  for (const auto& entry : fs::directory_iterator(top)) {
    if (!entry.is_directory()) continue;
    ++cases;
    const GoldenCase c = LoadCase(entry.path());
    FakePlatform fake(SplitLines(ReadWhole(c.folder / "answers.txt")), c.time);
    for (const auto& file : fs::directory_iterator(c.folder)) {
      const std::string name = file.path().filename().string();
      if (name.ends_with(".PAR") || name.ends_with(".DAT")) {
        // Only the input files go in under their bare names, so answers.txt and session.txt are
        // not among the session's files.
        fake.files.Put(name, ReadWhole(file.path()));
      }
    }
    auto s = std::make_unique<AnalysisSession>();
    ResetSession(s.get(), *c.variant);
    const int status = RunSession(*s);
    const std::string folder = c.folder.filename().string();
    // stoi stops at the newline after the number, but throws if status.txt holds no number.
    EXPECT_EQ(std::stoi(ReadWhole(c.folder / "expected" / "status.txt")), status) << folder;
    // FirstDifference gives an empty text for equal contents, so a failure prints the difference
    // itself.
    EXPECT_EQ("", FirstDifference(folder + "/console.txt",
                                  ReadWhole(c.folder / "expected" / "console.txt"),
                                  fake.console.transcript()));
    // The walk is over expected/, so a report is compared only if it has a golden file there.
    for (const auto& file : fs::directory_iterator(c.folder / "expected")) {
      const std::string name = file.path().filename().string();
      if (!name.ends_with(".OUT")) continue;
      EXPECT_EQ("",
                FirstDifference(folder + "/" + name, ReadWhole(file.path()), fake.files.Get(name)));
    }
  }
  // Without this, a folder with no cases would pass with nothing compared.
  EXPECT_GT(cases, 0);
}

// The same sessions through the real console (standard input a file,
// standard output a pipe), the real files of a folder and the shipped
// random generator; only the clock is fixed.
TEST(GoldenSessionTest, EveryFolderMatchesInARealProcess) {
  const fs::path top = fs::path(KH_SOURCE_DIR) / "tests" / "golden";
  int cases = 0;
  for (const auto& entry : fs::directory_iterator(top)) {
    if (!entry.is_directory()) continue;
    ++cases;
    const GoldenCase c = LoadCase(entry.path());
    std::map<std::string, std::string> inputs;
    for (const auto& file : fs::directory_iterator(c.folder)) {
      const std::string name = file.path().filename().string();
      if (name.ends_with(".PAR") || name.ends_with(".DAT")) inputs[name] = ReadWhole(file.path());
    }
    const RealSession run =
        RunRealSession(*c.variant, c.time, inputs, SplitLines(ReadWhole(c.folder / "answers.txt")));
    const std::string folder = c.folder.filename().string();
    // The error output is not compared with a golden file; it is printed here to explain a wrong
    // status.
    EXPECT_EQ(std::stoi(ReadWhole(c.folder / "expected" / "status.txt")), run.status)
        << folder << "\n"
        << run.errors;
    EXPECT_EQ("", FirstDifference(folder + "/console.txt",
                                  ReadWhole(c.folder / "expected" / "console.txt"), run.console));
    for (const auto& file : fs::directory_iterator(c.folder / "expected")) {
      const std::string name = file.path().filename().string();
      if (!name.ends_with(".OUT")) continue;
      // at() would throw for a report the run did not write; the placeholder makes it an ordinary
      // mismatch, distinct from an empty file, and the remaining folders still run.
      EXPECT_EQ("", FirstDifference(folder + "/" + name, ReadWhole(file.path()),
                                    run.files.count(name) != 0 ? run.files.at(name) : "<missing>"));
    }
  }
  EXPECT_GT(cases, 0);
}

}  // namespace

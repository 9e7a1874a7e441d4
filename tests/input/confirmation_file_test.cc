// Tests of the confirmation file (input/confirmation_file): its shape read
// against the data file's signal-level count read ahead, before the report
// files are made; the faults of that count left to the data file; the
// largest readings count; a byte-order mark at the start of each input file.
#include "input/confirmation_file.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/confirmation_cases.h"
#include "tests/support/option_session.h"

namespace {

// KESTREL's sample with --confirm T.CNF holding |file|, the data file
// replaced by |data| unless it is empty, analysed by the S/N ratio.
OptionRun RunSample(const std::string& file, const std::string& data = "") {
  const Experiment e = KestrelSeven();
  std::map<std::string, std::string> inputs = e.inputs;
  inputs["T.CNF"] = file;
  if (!data.empty()) inputs["SAMPLA.DAT"] = data;
  SessionOptions options;
  options.confirm = "T.CNF";
  return RunWithOptions(kKestrel, {2001, 3, 15, 14, 5, 30}, inputs,
                        {"0", "", "", "3", e.nominal, e.end}, options);
}

// |count| readings at each of the signal levels 1 to |k|, on the line
// 2.45 M with a small scatter, |count| to a line.
std::string Readings(int k, int count) {
  std::ostringstream out;
  for (int j = 1; j <= k; ++j) {
    for (int r = 0; r < count; ++r) {
      out << 2.45 * j + (r % 5 - 2) * 0.01 << (r + 1 < count ? "," : "\n");
    }
  }
  return out.str();
}

// The sample's data file with its first two signal levels only: 8 runs of
// 2 levels of 4 readings.
std::string TwoLevelData() {
  std::istringstream sample(ReadSourceFile("samples/SAMPLA.DAT"));
  std::string data = "THICKNESS\nMICRON/A\n2\n1,2\n4\n";
  std::string line;
  for (int n = 0; std::getline(sample, line); ++n) {
    // Lines 6 on hold one run's level a line, three levels a run.
    if (n >= 5 && (n - 5) % 3 != 2) data += line + "\n";
  }
  return data;
}

// Readings count at the limit of K = 3 (RMAX 200) is accepted, one more is
// refused; the limit follows the data file's count where the parameter
// file gives another (the data file's 2 levels: RMAX 300).
TEST(ConfirmationFileTest, ReadingsCountUpToTheDataFilesLimit) {
  const std::string settings = "1,1,2,1,1,2,1\n";
  const OptionRun largest = RunSample(settings + "200\n" + Readings(3, 200));
  ASSERT_EQ(0, largest.status) << largest.session->stop.message;
  EXPECT_TRUE(largest.session->confirmation.made);
  EXPECT_EQ(200, largest.session->confirm_r);
  EXPECT_EQ(600u, largest.session->confirm_readings.size());

  const OptionRun two = RunSample(settings + "2\n" + Readings(2, 2), TwoLevelData());
  ASSERT_EQ(0, two.status) << two.session->stop.message;
  EXPECT_TRUE(two.session->confirmation.made);
  EXPECT_EQ(4u, two.session->confirm_readings.size());

  const OptionRun over = RunSample(settings + "301\n" + Readings(2, 301), TwoLevelData());
  EXPECT_EQ(2, over.status);
  EXPECT_EQ(
      "T.CNF:2: '301' is not at most 300, the most readings at each of 2 signal levels; expected "
      "the number of readings at each signal level of the confirmation run",
      over.session->stop.message);
  EXPECT_EQ(std::string::npos, over.fake->console.transcript().find(" NUMBER OF SIGNAL LEVELS"));
}

// When the data file's signal-level count cannot be read ahead, its fault
// is the data file's stage's to report, in its own order, and the
// confirmation file's count and readings wait for the signal levels; its
// settings, which need only the parameter file, are read as before.
TEST(ConfirmationFileTest, FaultOfTheSignalLevelCountIsTheDataFilesToReport) {
  const std::string head = "THICKNESS\nMICRON/A\n";
  const std::string bad_count = "1,1,2,1,1,2,1\n1\n1,2,3\n";
  struct Case {
    const char* what;
    std::string data;
    std::string file;
    int status;
    std::string message;  // the stop's report, or its first line
  };
  const Case kCases[] = {
      {"a word for the count", head + "three\n1,2,3\n4\n", bad_count, 2,
       "SAMPLA.DAT:3: 'three' is not a number; expected the number of signal levels"},
      {"a fraction", head + "2.5\n", bad_count, 2,
       "SAMPLA.DAT:3: '2.5' is not a whole number; expected the number of signal levels"},
      {"no count", head, bad_count, 2,
       "SAMPLA.DAT:2: the file ends; expected the number of signal levels"},
      {"too many levels", head + "12\n", bad_count, 1,
       " NUMBER OF SIGNAL LEVELS (ABSOLUTE MAX DIM 200)"},
      {"a negative count", head + "-3\n", bad_count, 1,
       "ERROR IN SIGNAL LEVELS !!! SIGNAL LEVELS MUST BE 2 TO 200"},
      {"a level 3 of the settings as well", head + "three\n", "1,1,3,1,1,2,1\n2\n1,2,3\n", 2,
       "T.CNF:1: '3' is not a level of factor C (1 or 2); expected the level of factor C (setting "
       "3 of 7) of the confirmation run"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const OptionRun run = RunSample(c.file, c.data);
    EXPECT_EQ(c.status, run.status);
    const AnalysisSession& s = *run.session;
    EXPECT_EQ(c.message,
              c.status == 1 ? s.stop.lines.substr(0, s.stop.lines.find('\n')) : s.stop.message);
  }
}

// A spreadsheet's CSV saved as UTF-8 opens with a byte-order mark: in each
// input file it is skipped, and the session is the one without it.
TEST(ConfirmationFileTest, ByteOrderMarkOpensAnyInputFile) {
  const std::string mark = "\xEF\xBB\xBF";
  const Experiment e = KestrelSeven();
  const std::string cnf = ReadSourceFile(kSampleFile);
  SessionOptions options;
  options.confirm = "T.CNF";
  const auto run = [&](const std::string& before) {
    std::map<std::string, std::string> inputs = e.inputs;
    for (auto& [name, content] : inputs) content = before + content;
    inputs["T.CNF"] = before + cnf;
    return RunWithOptions(kKestrel, {2001, 3, 15, 14, 5, 30}, inputs,
                          {"0", "", "", "3", e.nominal, e.end}, options);
  };
  const OptionRun plain = run("");
  const OptionRun marked = run(mark);
  ASSERT_EQ(0, marked.status) << marked.session->stop.message;
  EXPECT_TRUE(marked.session->confirmation.made);
  EXPECT_EQ(plain.fake->console.transcript(), marked.fake->console.transcript());
  for (int n = 1; n <= 9; ++n) {
    const std::string name = "SAMPLAL" + std::to_string(n) + ".OUT";
    EXPECT_EQ(plain.fake->files.Get(name), marked.fake->files.Get(name)) << name;
  }
}

}  // namespace

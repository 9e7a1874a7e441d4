// Test-only support for the analysis stage tests: a session on the fake
// platform whose report files are strings, set up with the design
// constants of the L8 layout and nothing else.
#ifndef TESTS_ANALYSIS_ANALYSIS_TEST_SUPPORT_H_
#define TESTS_ANALYSIS_ANALYSIS_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "session/session_state.h"
#include "tests/support/fake_platform.h"
#include "text/line.h"

namespace analysis_test {

/// A session with |nf| control factors A.. of two levels, four runs per
/// level and one degree of freedom each; FNAME "  FACTOR k  " (12
/// characters). Report files are strings.
class StageTest : public testing::Test {
 protected:
  void SetUp() override { Start(7, kKestrel); }

  void Start(int nf, const ProgramVariant& variant) {
    s_ = std::make_unique<AnalysisSession>();
    ResetSession(s_.get(), variant);
    for (int n = 1; n <= kReportFiles; ++n) {
      sinks_[n].text.clear();
      s_->report[n].Attach(&sinks_[n], "\r\n", &s_->stop);
    }
    AnalysisSession& s = *s_;
    s.NF = nf;
    s.NRUNS = kRuns;
    s.CONFREPS = 4;
    for (int k = 1; k <= kColumns; ++k) {
      s.FCODE[k] = k <= nf ? std::string(1, static_cast<char>('A' + k - 1)) : " ";
      s.FNAME[k] = k <= nf ? "  FACTOR " + std::to_string(k) + "  " : std::string(12, ' ');
      s.NLEV[k] = 2;
      s.NPERLEV[k] = 4;
      s.DOFFACT[k] = 1;
    }
  }

  /// The lines of report file |n| (CR LF line ends).
  std::vector<std::string> Lines(int n) const { return SplitAt(sinks_[n].text, "\r\n"); }

  /// The console lines (LF line ends).
  std::vector<std::string> ConsoleLines() const {
    return SplitAt(fake_.console.transcript(), "\n");
  }

  static std::vector<std::string> SplitAt(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t stop = text.find(end, start);
      if (stop == std::string::npos) {
        ADD_FAILURE() << "the text ends inside a line: [" << text.substr(start) << "]";
        stop = text.size();
      }
      lines.push_back(text.substr(start, stop - start));
      start = stop + end.size();
    }
    return lines;
  }

  FakePlatform fake_;
  std::unique_ptr<AnalysisSession> s_;
  std::array<StringSink, kReportFiles + 1> sinks_;
};

}  // namespace analysis_test

#endif  // TESTS_ANALYSIS_ANALYSIS_TEST_SUPPORT_H_

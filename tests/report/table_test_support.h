// Test-only support for the report-table tests: report writers that write
// into strings, a line builder that places texts at fixed columns, and a
// small experiment set up by hand.
#ifndef TESTS_REPORT_TABLE_TEST_SUPPORT_H_
#define TESTS_REPORT_TABLE_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "session/session_state.h"
#include "tests/support/fake_platform.h"
#include "text/line.h"

namespace table_test {

/// A line of blanks with each text starting at its column (1-based); the
/// columns must grow and the texts must not overlap.
inline std::string At(const std::vector<std::pair<int, std::string>>& items) {
  std::string line;
  for (const auto& [column, text] : items) {
    EXPECT_GE(static_cast<std::size_t>(column), line.size() + 1) << "overlap at " << column;
    line.resize(static_cast<std::size_t>(column - 1), ' ');
    line += text;
  }
  return line;
}

/// |text| followed by blanks to |width| characters.
inline std::string Pad(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

/// "    |", |inner| copies of |fill| and "|".
inline std::string Bar(std::size_t inner, char fill, const char* lead = "    |") {
  return lead + std::string(inner, fill) + "|";
}

/// The levels of the L8 array, run by column, written out here so that the
/// tests do not lean on the array under test.
inline constexpr int kL8[9][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 1, 1, 2, 2, 2, 2},
    {0, 1, 2, 2, 1, 1, 2, 2}, {0, 1, 2, 2, 2, 2, 1, 1}, {0, 2, 1, 2, 1, 2, 1, 2},
    {0, 2, 1, 2, 2, 1, 2, 1}, {0, 2, 2, 1, 1, 2, 2, 1}, {0, 2, 2, 1, 2, 1, 1, 2}};

/// A session whose report files 1..9 are strings, with |nf| control factors
/// A..G set as the parameter file and the design stage would leave them.
class TableTest : public testing::Test {
 protected:
  void SetUp() override { Start(7, kKestrel); }

  void Start(int nf, const ProgramVariant& variant) {
    s_ = std::make_unique<AnalysisSession>();
    ResetSession(s_.get(), variant);
    for (int n = 1; n <= kReportFiles; ++n) {
      sinks_[n].text.clear();
      s_->report[n].Attach(&sinks_[n], "\r\n", &s_->stop);
    }
    static const char* const kFactors[8][4] = {{"", "", "", ""},
                                               {"A", "TEMPERATURE", "COLD", "HOT"},
                                               {"B", "PRESSURE", "LOW", "HIGH"},
                                               {"C", "SPEED", "SLOW", "FAST"},
                                               {"D", "FEED", "THIN", "THICK"},
                                               {"E", "COOLANT", "OIL", "WATER"},
                                               {"F", "TOOL", "STEEL", "CARBID"},
                                               {"G", "ANGLE", "10DEG", "20DEG"}};
    AnalysisSession& s = *s_;
    s.NF = nf;
    s.NRUNS = kRuns;
    for (int k = 1; k <= kColumns; ++k) {
      const bool factor = k <= nf;
      s.FCODE[k] = factor ? kFactors[k][0] : " ";
      s.FNAME[k] = "  " + Pad(factor ? std::string(kFactors[k][1]).substr(0, 10) : "", 10);
      s.NLEV[k] = 2;
      for (int l = 1; l <= 2; ++l) s.FLEVNAME[k][l] = Pad(factor ? kFactors[k][1 + l] : "", 6);
      for (int l = 1; l <= 3; ++l) s.COLLEVNAME[k][l] = s.FLEVNAME[k][l];
      for (int i = 1; i <= kRuns; ++i) s.LEVCOL[k][i] = kL8[i][k];
      s.NPERLEV[k] = 4;
      s.DOFFACT[k] = 1;
    }
  }

  /// Places noise factor |n| (of |levels| levels named |names|) in |slot|,
  /// as the parameter file does; a slot above NF takes the factor's name
  /// and the last digit of the slot.
  void AddNoise(int n, const std::string& name, int slot, std::vector<std::string> names) {
    AnalysisSession& s = *s_;
    s.NNOISE = n;
    s.NZNAME[n] = Pad(name, 12);
    s.NZCOL[n] = slot;
    s.NZNLEV[n] = static_cast<int>(names.size());
    for (std::size_t l = 0; l < names.size(); ++l) {
      s.NZLEVNAME[slot][l + 1] = Pad(names[l], 6);
    }
    if (slot > s.NF) {
      s.FCODE[slot] = std::to_string(slot % 10);
      s.FNAME[slot] = s.NZNAME[n];
    }
    for (int m = n + 1; m <= kMaxNoise; ++m) s.NZNLEV[m] = 1;
  }

  /// The lines of report file |n|, each checked to end with CR LF.
  std::vector<std::string> Lines(int n) const {
    std::vector<std::string> lines;
    const std::string& text = sinks_[n].text;
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find("\r\n", start);
      if (end == std::string::npos) {
        ADD_FAILURE() << "report file " << n << " ends without CR LF";
        lines.push_back(text.substr(start));
        break;
      }
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }

  /// Clears what the report files hold so far.
  void ClearReports() {
    for (StringSink& sink : sinks_) sink.text.clear();
  }

  std::unique_ptr<AnalysisSession> s_;
  std::array<StringSink, kReportFiles + 1> sinks_;
  FakePlatform fake_;
};

}  // namespace table_test

#endif  // TESTS_REPORT_TABLE_TEST_SUPPORT_H_

// Tables 4.4 and 4.5: the readings and the summary of every run.
#include "report/data_tables.h"

#include <cassert>
#include <string>

#include "text/number_format.h"

namespace {

void Line(LineWriter& w, const std::string& text) {
  w.Text(text);
  w.End();
}

// ---- Table 4.4 ----

// The readings stand eight to a line; the bar closing each run stands in
// column 83.
constexpr int kTable44Bar = 83;

// Two blanks put the left bar in column 3 and the hyphens fill columns 4 to 82, so the right bar
// falls in column 83, the value of kTable44Bar; change the two together.
std::string Table44Rule() { return "  |" + std::string(79, '-') + "|"; }

// ---- Table 4.5 ----

constexpr int kTable45Width = 71;

// The left bar stands in column 5 and the 65 characters fill columns 6 to 70, which puts the right
// bar in column 71, kTable45Width.
std::string Table45Rule() { return "    |" + std::string(65, '-') + "|"; }
std::string Table45Frame() { return "    |" + std::string(65, ' ') + "|"; }

}  // namespace

void WriteTable44Head(AnalysisSession& s) {
  LineWriter& w = s.report[4];
  Line(w, " ");
  w.Text("     TABLE 4.4   ").Text(s.DATATITLE).Text(" in ").Text(" ( ");
  w.Number(static_cast<float>(s.R)).Text(" OBSERVATIONS AT EACH OF ");
  w.Number(static_cast<float>(s.K)).Text(" SIGNAL LEVELS )").End();
  Line(w, Table44Rule());
  Line(w, "  | Expt     1        2        3        4        5        6        7        8     |");
  // A further line of column numbers appears only once a reading needs it: 8 readings get the
  // first line alone, 9 get two. Past 40 no line is added.
  const int readings = s.K * s.R;
  if (readings > 8) {
    Line(w, "  | No.      9        10       11       12       13       14       15       16    |");
  }
  if (readings > 16) {
    Line(w, "  | No.      17       18       19       20       21       22       23       24    |");
  }
  if (readings > 24) {
    Line(w, "  | No.      25       26       27       28       29       30       31       32    |");
  }
  if (readings > 32) {
    Line(w, "  | No.      33       34       35       36       37       38       39       40 etc|");
  }
  Line(w, Table44Rule());
}

void WriteTable44Run(AnalysisSession& s, int i) {
  assert(i >= 1 && i <= kRuns);
  LineWriter& w = s.report[4];
  w.Text("  | ").Number(static_cast<float>(i));
  // Runs on across the signal levels, so the readings follow one another without a gap: with R =
  // 2, the first reading of level 2 is m = 3 and goes to column 29.
  int m = 0;
  for (int j = 1; j <= s.K; ++j) {
    for (int r = 1; r <= s.R; ++r) {
      ++m;
      const float value = s.TCVALUE(i, j, r);
      // The eighth place needs its own branch: m % 8 is 0 there, and the formula below would give
      // column 2 instead of 74 (9 * 8 + 2). Ending the line here lets reading 9 start again at
      // column 11.
      if (m % 8 == 0) {
        w.Column(74).EightCharCell(value).End();
      } else {
        w.Column(9 * (m % 8) + 2).EightCharCell(value);
      }
    }
  }
  // After an eighth reading the line has ended, so the bar stands alone.
  w.Column(kTable44Bar).Text("|").End();
}

void WriteTable44Close(AnalysisSession& s) {
  LineWriter& w = s.report[4];
  Line(w, Table44Rule());
  Line(w, " ");
}

void WriteTable45Head(AnalysisSession& s) {
  LineWriter& w = s.report[5];
  Line(w, " ");
  Line(w, "    .          TABLE 4.5 DATA SUMMARY BY EXPERIMENTS             ");
  Line(w, Table45Rule());
  w.Text("    |            Experiment Conditions       ").Column(50).Text(s.DATATITLE);
  w.Text("         |").End();
  Line(w, "    |                    Matrix                                       |");
  w.Text("    | Expt       --------------------- ").Column(45).Text(" Beta");
  w.Column(62).Text(" S/N").Column(kTable45Width).Text("|").End();
  w.Text("    |  No.       ");
  for (int c = 1; c <= kColumns; ++c) {
    w.Text(s.FCODE[c]);
    if (c < kColumns) w.Text("  ");
  }
  // If the codes have already run past column 40, Column breaks the line here.
  w.Column(40).Text(" ( ").Text(s.BETAUNIT).Text(" )");
  w.Column(62).Text(" (dB)").Column(kTable45Width).Text("|").End();
  Line(w, Table45Rule());
  Line(w, Table45Frame());
}

void WriteTable45Row(AnalysisSession& s, int i) {
  assert(i >= 1 && i <= kRuns);
  LineWriter& w = s.report[5];
  w.Text("    | ").Number(static_cast<float>(i)).Column(15).Text("  ");
  // LEVCOL is indexed by column first, then by run, so this loop reads across the array row of run
  // i.
  for (int c = 1; c <= kColumns; ++c) w.Number(static_cast<float>(s.LEVCOL[c][i]));
  w.Column(45).EightCharCell(s.BETAVALUE[i]).Text(" ");
  w.Column(62).SixCharCell(s.SNTCVALUE[i]).Column(kTable45Width).Text("|").End();
}

void WriteTable45Close(AnalysisSession& s) {
  LineWriter& w = s.report[5];
  Line(w, Table45Frame());
  Line(w, Table45Rule());
  Line(w, " ");
}

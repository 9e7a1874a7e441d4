// Tables 4.6 and 4.9: the analysis of data and the summary of factor effects.
#include "report/analysis_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "results/session_results.h"
#include "text/number_format.h"

namespace {

void Line(LineWriter& w, const std::string& text) {
  w.Text(text);
  w.End();
}

// NF, kept inside the L8 columns so that no table is indexed past its end.
int FactorCount(const AnalysisSession& s) { return std::clamp(s.NF, 0, kColumns); }

bool IsPooled(const AnalysisSession& s, int k) { return s.POOLED && s.POOLFLAG[k]; }

// The F ratio of factor k, MSFACT(k) / MEANSQERR rounded half to even, in
// the plain integer format of a 32-bit whole number. With no error mean
// square (0) the ratio is " INF "; a ratio past the 32-bit range gets the
// same text, as no count of runs could tell it from an infinite one.
std::string FRatioText(const AnalysisSession& s, int k) {
  long long rounded = 0;
  if (!RoundedFRatio(s.MSFACT[k], s.MEANSQERR, &rounded)) return " INF ";
  return (rounded < 0 ? "-" : " ") + std::to_string(rounded < 0 ? -rounded : rounded) + " ";
}

// ---- Table 4.6 ----

constexpr int kTable46Width = 78;

std::string Table46Rule() { return "|" + std::string(76, '-') + "|"; }

void WriteTable46Block(AnalysisSession& s, int k) {
  LineWriter& w = s.report[6];
  w.Text("|  ").Text(s.FLABEL[k]).Column(22).Text(SixCharValue(s.MEANFACT[k][1]));
  w.Column(30).Text(SixCharValue(s.MEANFACT[k][2]));
  w.Column(40).Number(s.DOFFACT[k]).Column(48).Text(SixCharValue(s.FACTSQ[k]));
  w.Column(56).Text(SixCharValue(s.MSFACT[k])).Column(66).Integer(s.PCTFACT[k]);
  if (s.DOFERR > 0) {
    w.Column(73).Text(FRatioText(s, k));
    // An F ratio of four digits or more runs past the "@" or the bar: the
    // column advance then ends the line and the rest of the row goes on at
    // its column of the next line.
    if (IsPooled(s, k)) w.Column(76).Text("@");
  }
  w.Column(kTable46Width).Text("|").End();
  Line(w, Table46Rule());
}

void WriteTable46Footer(AnalysisSession& s) {
  LineWriter& w = s.report[6];
  const float errsq = std::fabs(s.ERRSQ);
  w.End();
  w.Text(" OVMEAN =").Number(s.OVMEAN).End();
  w.Text(" ERRSQ =").Number(errsq).Text(" TOTSUMSQ =").Number(s.TOTSUMSQ);
  w.Text(" TOTFACTSQ =").Number(s.TOTFACTSQ).End();
  w.End();
  const auto doferr = static_cast<std::int16_t>(s.DOFERR);
  if (s.POOLED && s.DOFERR <= 0) {
    w.Text(" DEG-FREE FOR ERROR =").Integer(doferr).Text("  ERRSQ =").Text(SixCharValue(errsq));
    w.End();
  }
  if (s.DOFERR > 0) {
    w.Text(" DEG-FREE FOR ERROR =").Integer(doferr);
    w.Text(s.POOLED ? " POOLED ERRSQ =" : " UNPOOLED ERRSQ =").Text(SixCharValue(s.POOLERRSQ));
    w.Column(50).Text(s.POOLED ? "MEAN (POOLED) SQ ERR =" : "MEAN (UNPOOLED) SQ ERR =");
    w.Text(SixCharValue(s.MEANSQERR)).End();
  }
  w.End();
  w.End();
}

// ---- Table 4.9 ----

constexpr int kTable49Width = 83;

std::string Table49Rule() { return "    |" + std::string(77, '-') + "|"; }
std::string Table49Frame() { return "    |" + std::string(77, ' ') + "|"; }

void WriteTable49Block(AnalysisSession& s, int k) {
  LineWriter& w = s.report[9];
  w.Text("    |  ").Text(s.FLABEL[k]).Column(25).Text(s.OPTMARK[k][1]).Text(s.FLEVNAME[k][1]);
  w.Column(53).Text(SixCharValue(s.MEANFACT[k][1])).Column(kTable49Width).Text("|").End();

  w.Text("    |  ").Column(25).Text(s.OPTMARK[k][2]).Text(s.FLEVNAME[k][2]);
  const bool pooled = s.DOFERR > 0 && IsPooled(s, k);
  if (pooled) w.Column(40).Text("POOLED");
  w.Column(53).Text(SixCharValue(s.MEANFACT[k][2])).Column(62).Text(SixCharValue(s.MSFACT[k]));
  w.Column(72).Integer(s.PCTFACT[k]).Text("%").Column(78);
  if (s.DOFERR <= 0) {
    w.Text("  ");
  } else {
    w.Text(pooled ? "-" : FRatioText(s, k));
  }
  w.Column(kTable49Width).Text("|").End();

  w.Text("    |  ").Column(kTable49Width).Text("|").End();
}

}  // namespace

void WriteTable46Head(AnalysisSession& s) {
  LineWriter& w = s.report[6];
  Line(w, " ");
  w.Text(".                  TABLE 4.6 ANALYSIS OF  ").Text(s.DATATITLE);
  w.Text("  DATA               ").End();
  Line(w, Table46Rule());
  Line(w, "|                      Average n by                                          |");
  Line(w, "|                      Factor Level  Degrees   Sum               Main-       |");
  Line(w, "|                         (dB)         of       of     Mean      Effect      |");
  Line(w, "|   Factor              1       2    Freedom  Squares  Square     %       F  |");
  Line(w, Table46Rule());
}

void WriteTable46Rows(AnalysisSession& s) {
  for (int k = 1; k <= FactorCount(s); ++k) WriteTable46Block(s, k);
  WriteTable46Footer(s);
}

void BuildFactorLabels(AnalysisSession& s) {
  for (int c = 1; c <= kColumns; ++c) s.FLABEL[c] = s.FCODE[c] + "." + s.FNAME[c];
}

void WriteTable49Head(AnalysisSession& s) {
  LineWriter& w = s.report[9];
  Line(w, " ");
  Line(w, " .                     TABLE 4.9 SUMMARY OF FACTOR EFFECTS                         ");
  Line(w, Table49Rule());
  w.Text("    |                                                       ").Text(s.DATATITLE);
  w.Text("          |").End();
  Line(w, Table49Frame());
  Line(w, "    |                                Pooling           n      Mean     Main       |");
  Line(w, "    |        Factor      Level       of Error        (dB)    Squares  Effect%  F  |");
  Line(w, Table49Rule());
  Line(w, Table49Frame());
}

void WriteTable49Rows(AnalysisSession& s) {
  for (int k = 1; k <= FactorCount(s); ++k) WriteTable49Block(s, k);
  LineWriter& w = s.report[9];
  Line(w, Table49Rule());
  Line(w, " ");
}

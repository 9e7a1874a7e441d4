// Analysis of variance over the seven L8 columns and the additivity verdict.
#include "analysis/analyse_variance.h"

#include <array>
#include <cmath>
#include <string>

#include "session/console_input.h"
#include "session/table_index.h"
#include "text/number_format.h"

namespace {

// Levels 1..NLEV(k) of a factor, kept inside the level tables.
int LevelCount(const AnalysisSession& s, int k) {
  const int levels = s.NLEV[At(k)];
  return levels < 0 ? 0 : (levels > 9 ? 9 : levels);
}

// Stops the session with the stage and the cause.
void Degenerate(AnalysisSession& s, const std::string& cause) {
  s.stop.StopByError("ANALYSIS OF VARIANCE: " + cause);
}

// Steps 2 and 3: the blank lines and the level means of the NF factors in
// the computation log.
void WriteLevelMeanLines(AnalysisSession& s) {
  s.report[7].Text(" ").End();
  s.console.Text(" ").End();
  for (int k = 1; k <= s.NF; ++k) {
    for (int l = 1; l <= LevelCount(s, k); ++l) {
      s.report[7]
          .Text(" MEANFACT(")
          .Number(static_cast<float>(k))
          .Text(",")
          .Number(static_cast<float>(l))
          .Text(")=")
          .Number(s.MEANFACT[At(k)][At(l)])
          .End();
    }
  }
}

// Step 5: the overall average on the console and in file 7.
void WriteOverallMeanLines(AnalysisSession& s) {
  s.console.Text(" ").End();
  s.console.Text(" OVERALL AVERAGE = ").Number(s.OVMEAN).End();
  s.report[7].Text(" ").End();
  s.report[7].Text(" OVERALL AVERAGE = ").Number(s.OVMEAN).End();
}

// Step 8: the error and the degrees of freedom on the console.
void WriteErrorLines(AnalysisSession& s) {
  s.console.Text(" ERRSQ =")
      .Number(std::fabs(s.ERRSQ))
      .Text(" TOTSUMSQ =")
      .Number(s.TOTSUMSQ)
      .Text(" TOTFACTSQ =")
      .Number(s.TOTFACTSQ)
      .End();
  s.console.Text(" DEGREES OF FREEDOM USED BY THE EXPT =")
      .Integer(static_cast<std::int16_t>(s.DOFEXPT))
      .Text(" DEGREES OF FREEDOM FOR ERROR =")
      .Integer(static_cast<std::int16_t>(s.DOFERR))
      .End();
  // Without error degrees of freedom MEANSQERR is not a per-degree value, so the line is left out.
  if (s.DOFERR > 0) {
    s.console.Text(" MEANSQERR (PER DEGREE OF FREEDOM) =").Number(s.MEANSQERR).End();
  }
}

// Step 9: the verdict block. Returns false when the session ends there.
bool WriteVerdict(AnalysisSession& s) {
  const Additivity verdict = AdditivityVerdict(s.ERRRATIO);
  const float p = ErrorPercent(s.ERRRATIO);
  // Filled only on failure, since the same two lines go to the console and into the stop message.
  std::array<std::string, 2> failure;  // the lines of a failure, for the stop
  s.console.End();
  s.console.Text(" +++++++").End();
  s.console.End();
  switch (verdict) {
    case Additivity::kExcellent:
      s.console.Text(" ANOVA ERROR IS very low ")
          .Number(p)
          .Text("% INDICATING excellent ADDITIVITY")
          .End();
      break;
    case Additivity::kPoor:
      s.console.Text(" ANOVA ERROR IS rather high ")
          .Number(p)
          .Text("% INDICATING poor ADDITIVITY")
          .End();
      break;
    case Additivity::kFailure:
      failure = {
          " ANOVA ERROR IS very very high " + PlainText(p) + " % INDICATING failure OF ADDITIVITY",
          " SOME FACTORS ARE INTERACTING strongly  OR SOME IMPORTANT FACTOR IS not included"};
      s.console.Text(failure[0]).End();
      s.console.Text(failure[1]).End();
      break;
  }
  s.console.End();
  s.console.Text(" +++++++").End();
  s.console.End();
  if (verdict != Additivity::kFailure) return true;
  constexpr std::string_view kAborted = " program is going to be aborted as error is TOO HIGH";
  s.console.Text(kAborted).End();
  s.console.Text(" TYPE <CR> OR <ENTER> ").End();
  Pause(s, 0);
  s.stop.StopByVerdict(WordedLines({failure[0], failure[1], kAborted}));
  return false;
}

}  // namespace

// Step 1: the level means of all seven columns. Returns false when the
// session stopped.
bool ComputeLevelMeans(AnalysisSession& s) {
  // Every column is averaged, even beyond NF, so NPERLEV must be at least 1 for all seven;
  // ComputeOverallMean later overwrites the means of the columns above NF.
  for (int k = 1; k <= kColumns; ++k) {
    for (int l = 1; l <= 2; ++l) {
      // Clearing the list leaves entries 5 to 9 at 0, so an NPERLEV above 4 meets run number 0 and
      // stops in AverageOverRuns instead of averaging leftover runs.
      s.RUNLIST = {};
      // The table counts runs from 0 and RUNLIST from 1: column 2, level 1 puts 1, 2, 5, 6 into
      // RUNLIST(1) to RUNLIST(4).
      for (int q = 0; q < 4; ++q) s.RUNLIST[At(q + 1)] = ColumnRunSets[k][l][q];
      const int n = static_cast<int>(RoundHalfEven(s.NPERLEV[At(k)]));
      AverageOverRuns(s, s.SNTCVALUE, s.RUNLIST, n, &s.MEANFACT[At(k)][At(l)]);
      if (s.stop.stopped()) return false;
    }
  }
  return true;
}

bool ComputeOverallMean(AnalysisSession& s, std::string* err) {
  float sum = 0;
  int count = 0;
  for (int k = 1; k <= s.NF; ++k) {
    for (int l = 1; l <= LevelCount(s, k); ++l) {
      sum = static_cast<float>(static_cast<double>(sum) + s.MEANFACT[At(k)][At(l)]);
      ++count;
    }
  }
  if (count == 0) {
    *err = "NO FACTOR LEVEL TO AVERAGE, SO OVMEAN CANNOT BE FORMED";
    return false;
  }
  s.OVMEAN = static_cast<float>(static_cast<double>(sum) / count);
  if (!std::isfinite(s.OVMEAN)) {
    *err = "OVMEAN IS NOT FINITE";
    return false;
  }
  for (int k = 1; k <= s.NF; ++k) s.MEANFACT[At(k)][0] = s.OVMEAN;
  for (int k = s.NF + 1; k <= kColumns; ++k) {
    s.NLEV[At(k)] = 2;
    for (int l = 0; l <= 2; ++l) s.MEANFACT[At(k)][At(l)] = s.OVMEAN;
  }
  return true;
}

bool ComputeSumsOfSquares(AnalysisSession& s, std::string* err) {
  const double ovmean = s.OVMEAN;
  float squares = 0;
  for (int i = 1; i <= kRuns; ++i) {
    const double sn = s.SNTCVALUE[At(i)];
    squares = static_cast<float>(squares + sn * sn);
  }
  s.TOTSUMSQ = static_cast<float>(squares - kRuns * ovmean * ovmean);

  float totfactsq = 0;
  int dofexpt = 1;
  for (int k = 1; k <= s.NF; ++k) {
    const double nperlev = s.NPERLEV[At(k)];
    float factsq = 0;
    for (int l = 1; l <= LevelCount(s, k); ++l) {
      const double deviation = s.MEANFACT[At(k)][At(l)] - ovmean;
      factsq = static_cast<float>(factsq + deviation * deviation * nperlev);
    }
    s.FACTSQ[At(k)] = factsq;
    s.MSFACT[At(k)] = static_cast<float>(factsq / static_cast<double>(s.DOFFACT[At(k)]));
    dofexpt += static_cast<int>(RoundHalfEven(s.DOFFACT[At(k)]));
    totfactsq = static_cast<float>(static_cast<double>(totfactsq) + factsq);
    if (!std::isfinite(factsq) || !std::isfinite(s.MSFACT[At(k)])) {
      *err = "FACTSQ OF FACTOR " + std::to_string(k) + " IS NOT FINITE";
      return false;
    }
  }
  s.TOTFACTSQ = totfactsq;
  s.DOFEXPT = dofexpt;
  s.DOFERR = kRuns - dofexpt;
  s.ERRSQ = static_cast<float>(static_cast<double>(s.TOTSUMSQ) - s.TOTFACTSQ);
  const double abs_errsq = std::fabs(static_cast<double>(s.ERRSQ));
  s.MEANSQERR = static_cast<float>(s.DOFERR < 1 ? abs_errsq : abs_errsq / s.DOFERR);

  if (!std::isfinite(s.TOTSUMSQ) || !std::isfinite(s.TOTFACTSQ) || !std::isfinite(s.ERRSQ) ||
      !std::isfinite(s.MEANSQERR)) {
    *err = "THE SUMS OF SQUARES ARE NOT FINITE";
    return false;
  }
  if (s.TOTFACTSQ == 0) {
    *err = "TOTFACTSQ IS 0 (NO FACTOR HAS AN EFFECT), SO THE ERROR RATIO CANNOT BE FORMED";
    return false;
  }
  s.ERRRATIO = static_cast<float>(static_cast<double>(s.MEANSQERR) / s.TOTFACTSQ);
  if (!std::isfinite(s.ERRRATIO)) {
    *err = "ERRRATIO IS NOT FINITE";
    return false;
  }
  return true;
}

// A TOTSUMSQ of 0 with a nonzero TOTFACTSQ makes ERRSQ = -TOTFACTSQ, a
// failed verdict, so the session stops here only as the guard of this
// division.
bool ComputePercentContributions(AnalysisSession& s, std::string* err) {
  if (s.TOTSUMSQ == 0) {
    *err = "TOTSUMSQ IS 0, SO THE PERCENT CONTRIBUTIONS CANNOT BE FORMED";
    return false;
  }
  for (int k = 1; k <= s.NF; ++k) {
    const double percent = static_cast<double>(s.FACTSQ[At(k)]) * 100 / s.TOTSUMSQ;
    const long long rounded = RoundHalfEven(percent);
    if (!std::isfinite(percent) || rounded < -32768 || rounded > 32767) {
      *err = "THE PERCENT CONTRIBUTION OF FACTOR " + std::to_string(k) +
             " IS OUT OF RANGE (TOTSUMSQ TOO SMALL)";
      return false;
    }
    s.PCTFACT[At(k)] = static_cast<std::int16_t>(rounded);
  }
  return true;
}

// A failed call leaves |*result| at 0, so callers must look at s.stop rather than at the value.
void AverageOverRuns(AnalysisSession& s, const std::array<float, 10>& values,
                     const std::array<int, 10>& RUNLIST, int n, float* result) {
  *result = 0;
  if (n < 1) {
    s.stop.StopByError("ANALYSIS OF VARIANCE: NO RUN TO AVERAGE (NPERLEV IS 0)");
    return;
  }
  float sum = 0;
  for (int jkl = 1; jkl <= n; ++jkl) {
    // Entries past the table read as run number 0.
    const int run = jkl < static_cast<int>(RUNLIST.size()) ? RUNLIST[At(jkl)] : 0;
    // Tested before |values| is indexed; only run numbers 1 to 9 get through.
    if (run <= 0 || run >= static_cast<int>(values.size())) {
      StopWithLines(
          s, {" ERROR FOR S() ", " JKL =" + PlainText(static_cast<float>(jkl)) +
                                     "  S(JKL) =" + PlainText(static_cast<float>(run)) + " "});
      return;
    }
    sum = static_cast<float>(static_cast<double>(sum) + values[At(run)]);
  }
  *result = static_cast<float>(static_cast<double>(sum) / n);
}

// Comparing with the float thresholds puts a ratio of exactly 0.1f under excellent; against the
// double 0.1 it would count as poor, 0.1f being slightly larger.
Additivity AdditivityVerdict(float ERRRATIO) {
  const double ratio = ERRRATIO;
  if (ratio <= static_cast<double>(0.1f)) return Additivity::kExcellent;
  if (ratio <= static_cast<double>(0.25f)) return Additivity::kPoor;
  return Additivity::kFailure;
}

const char* AdditivityName(Additivity verdict) {
  switch (verdict) {
    case Additivity::kExcellent:
      return "excellent";
    case Additivity::kPoor:
      return "poor";
    case Additivity::kFailure:
      return "failure";
  }
  return "failure";
}

// A ratio of 0.1239 becomes 123.9, is cut to 123 and gives 12.3.
float ErrorPercent(float ERRRATIO) {
  return static_cast<float>(std::floor(static_cast<double>(ERRRATIO) * 1000) / 10);
}

void AnalyseVariance(AnalysisSession& s) {
  std::string err;
  if (!ComputeLevelMeans(s)) return;
  WriteLevelMeanLines(s);
  if (!ComputeOverallMean(s, &err)) return Degenerate(s, err);
  WriteOverallMeanLines(s);
  if (s.stop.stopped()) return;
  if (!ComputeSumsOfSquares(s, &err)) return Degenerate(s, err);
  WriteErrorLines(s);
  if (!WriteVerdict(s) || s.stop.stopped()) return;
  s.console.Text(" TYPE <SPACEBAR> TO PROCEED").End();
  Pause(s, 0);
  if (s.stop.stopped()) return;
  if (!ComputePercentContributions(s, &err)) Degenerate(s, err);
}

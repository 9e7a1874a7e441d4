// The optimum levels, the predicted optimum with its prediction error, and the graph scale.
#include "analysis/optimum.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "report/analysis_tables.h"
#include "session/console_input.h"
#include "session/table_index.h"
#include "text/number_format.h"

namespace {

// Levels 1..NLEV(k) of a factor, kept inside the mark table (levels 1..3).
int LevelCount(const AnalysisSession& s, int k) {
  const int levels = s.NLEV[At(k)];
  return levels < 0 ? 0 : (levels > 3 ? 3 : levels);
}

void Degenerate(AnalysisSession& s, const std::string& cause) {
  s.stop.StopByError("OPTIMUM AND PREDICTION: " + cause);
}

// The code letters and levels of the optimum lines: "A 1 B 2 ...".
void WriteLevelPairs(AnalysisSession& s, LineWriter& w) {
  for (int k = 1; k <= s.NF; ++k) {
    w.Text(s.FCODE[At(k)]).Number(static_cast<float>(s.OPTLEV[At(k)]));
  }
}

void WriteOptimumLines(AnalysisSession& s) {
  LineWriter& file9 = s.report[9];
  file9.Text("     OPTIMUM  LEVELS  --->  ");
  WriteLevelPairs(s, file9);
  file9.End();
  // Both branches end exactly one line, so file 9 has the same number of lines with or without
  // pooling.
  if (s.POOLED) {
    file9.Column(46).Text(" ===> 0 LEVEL INDICATES POOLED FACTOR").End();
  } else {
    file9.End();
  }
  file9.Text("     OPTIMUM S/N RATIO =").Number(s.OPTSN).Text(" (dB)^2").End();

  const std::string asterisks = " " + std::string(87, '*');
  LineWriter& file7 = s.report[7];
  file7.End();
  file7.End();
  file7.End();
  file7.Text(asterisks).End();
  file7.Text("     OPTIMUM  LEVELS  --->   ");
  WriteLevelPairs(s, file7);
  file7.End();
  file7.Column(50).Text(" 0 LEVEL INDICATES POOLED FACTOR").End();
  file7.Text(asterisks).End();
  file7.End();
}

void WritePredictionError(AnalysisSession& s) {
  LineWriter* const writers[] = {&s.console, &s.report[9]};
  for (LineWriter* w : writers) {
    w->Text(" STANDARD DEVIATION OF PREDICTION ERROR = + - ")
        .Text(SixCharValue(s.PREDERR))
        .Text(" (dB)")
        .End();
  }
  s.report[9].Text(" ").End();
  LineWriter& file7 = s.report[7];
  file7.End();
  file7.Text(" STANDARD DEVIATION OF PREDICTION ERROR = + - ")
      .Text(SixCharValue(s.PREDERR))
      .Text(" (dB)")
      .End();
  file7.Column(43).Text(std::string(15, '*')).End();
  file7.Text(" ").End();
}

// The vertical range of the response graph: every level mean with its
// standard error inside it, made symmetric about OVMEAN.
bool ComputeGraphScale(AnalysisSession& s) {
  float maxfact = -1e12f;
  float minfact = 1e12f;
  for (int k = 1; k <= s.NF; ++k) {
    const double se = s.SEFACT[At(k)];
    for (int l = 1; l <= LevelCount(s, k); ++l) {
      const double mean = s.MEANFACT[At(k)][At(l)];
      if (mean + se > maxfact) maxfact = static_cast<float>(mean + se);
      if (mean - se < minfact) minfact = static_cast<float>(mean - se);
    }
  }
  const double ovmean = s.OVMEAN;
  if (maxfact - ovmean > ovmean - minfact) {
    minfact = static_cast<float>(ovmean - (maxfact - ovmean));
  }
  if (maxfact - ovmean <= ovmean - minfact) {
    maxfact = static_cast<float>(ovmean + (ovmean - minfact));
  }
  s.MAXFACT = maxfact;
  s.MINFACT = minfact;
  if (!std::isfinite(maxfact) || !std::isfinite(minfact)) {
    Degenerate(s, "THE GRAPH SCALE MAXFACT, MINFACT IS NOT FINITE");
    return false;
  }
  LineWriter* const writers[] = {&s.report[7], &s.console};
  for (LineWriter* w : writers) {
    w->Text("  MAXFACT =").Number(s.MAXFACT).Text("   MINFACT =").Number(s.MINFACT).End();
  }
  return true;
}

}  // namespace

std::string OptimumCode(const AnalysisSession& s) {
  std::string code;
  for (int k = 1; k <= s.NF; ++k) {
    code += s.FCODE[At(k)];
    code += std::to_string(s.OPTLEV[At(k)]).back();
    code += ' ';
  }
  return code;
}

// The strictly highest mean wins, so ties go to the lowest level.
void FindOptimumLevels(AnalysisSession& s) {
  for (int k = 1; k <= s.NF; ++k) {
    const bool pooled = s.POOLFLAG[At(k)];
    // The start value lies below the means expected in dB. If no mean exceeds it, or the factor
    // has no level, OPTLEV keeps its earlier value.
    double best = -10000;
    for (int l = 1; l <= LevelCount(s, k); ++l) {
      // Marks are blanked for pooled factors too, so no earlier star survives.
      s.OPTMARK[At(k)][At(l)] = " ";
      const double mean = s.MEANFACT[At(k)][At(l)];
      if (mean > best) {
        best = mean;
        // The means of a pooled factor are all equal, so without this test level 1 would win and
        // replace its level 0.
        if (!pooled) s.OPTLEV[At(k)] = l;
      }
    }
    // The star has to follow the loop, which blanks each level as it passes.
    if (!pooled) s.OPTMARK[At(k)][At(s.OPTLEV[At(k)])] = "*";
  }
  s.OPTCODE = OptimumCode(s);
}

// Level 0 and every level of a pooled factor stand for OVMEAN and add
// nothing; the sum is rounded to float after each addition.
float PredictLevels(const AnalysisSession& s, std::span<const int> levels) {
  const int nf = std::clamp(s.NF, 0, static_cast<int>(levels.size()) - 1);
  float sum = s.OVMEAN;
  for (int k = 1; k <= nf; ++k) {
    const std::size_t factor = At(k);
    const int level = levels[factor];
    const bool at_mean =
        level <= 0 || level >= static_cast<int>(s.MEANFACT[factor].size()) || s.POOLFLAG[factor];
    const float mean = at_mean ? s.OVMEAN : s.MEANFACT[factor][At(level)];
    sum = static_cast<float>(sum + (static_cast<double>(mean) - s.OVMEAN));
  }
  return sum;
}

bool ComputePredictionError(AnalysisSession& s, std::string* err) {
  float inv = static_cast<float>(1.0 / kRuns);
  for (int k = 1; k <= s.NF; ++k) {
    if (s.POOLFLAG[At(k)]) continue;
    inv = static_cast<float>(inv + 1.0 / static_cast<double>(s.NPERLEV[At(k)]) - 1.0 / kRuns);
  }
  s.NEFF = static_cast<float>(1.0 / static_cast<double>(inv));
  const float v = static_cast<float>(
      (1.0 / static_cast<double>(s.NEFF) + 1.0 / static_cast<double>(s.CONFREPS)) *
      static_cast<double>(s.MEANSQERR));
  s.PREDERR = static_cast<float>(2 * std::sqrt(static_cast<double>(v)));
  s.PREDRATIO = static_cast<float>(std::pow(10.0, static_cast<double>(s.PREDERR) / 20));
  if (!std::isfinite(s.NEFF) || !std::isfinite(v) || !std::isfinite(s.PREDERR)) {
    *err = "THE PREDICTION ERROR IS NOT FINITE";
    return false;
  }
  if (!std::isfinite(s.PREDRATIO)) {
    *err = "PREDRATIO = 10^(PREDERR/20) IS NOT FINITE (PREDERR TOO LARGE)";
    return false;
  }
  return true;
}

void ChooseOptimum(AnalysisSession& s) {
  WriteTable46Rows(s);
  if (s.stop.stopped()) return;
  FindOptimumLevels(s);
  WriteTable49Rows(s);
  if (s.stop.stopped()) return;
  s.OPTSN = PredictLevels(s, s.OPTLEV);
  if (!std::isfinite(s.OPTSN)) {
    Degenerate(s, "OPTSN IS NOT FINITE");
    return;
  }
  WriteOptimumLines(s);
  std::string err;
  if (!ComputePredictionError(s, &err)) return Degenerate(s, err);
  WritePredictionError(s);
  if (s.NOGRAPH || s.stop.stopped()) return;
  if (!ComputeGraphScale(s)) return;
  Pause(s, 2);
}

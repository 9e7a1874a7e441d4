// The per-run stage: every reading read, each run reduced to its slope and analysed value.
#include "analysis/reduce_runs.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "analysis/precision_check.h"
#include "input/data_file.h"
#include "report/data_tables.h"
#include "report/design_tables.h"
#include "text/number_format.h"

namespace {

// Reads every reading of run |i| into TCVALUE and echoes it to file 7.
// |numbers|[r] is the reading number r as its number item followed by
// ")=", the same on every line of that number. Returns false, with the
// session stopped, when the data file fails.
bool ReadRun(AnalysisSession& s, int i, const std::vector<std::string>& numbers) {
  const float run = static_cast<float>(i);
  // A number item is its plain text and a blank.
  const auto item = [](float x) { return PlainText(x) + ' '; };
  for (int j = 1; j <= s.K; ++j) {
    // The start and the end of the line are the same for every reading of
    // the level, and are formed once.
    const std::string head = " TCVALUE(" + item(run) + "," + item(static_cast<float>(j)) + ",";
    const std::string tail = "  SIGNAL LEVEL =" + item(s.M[static_cast<std::size_t>(j)]);
    for (int r = 1; r <= s.R; ++r) {
      float value = 0;
      if (!NextReading(s, &value)) return false;
      s.TCVALUE(i, j, r) = value;
      s.report[7]
          .Text(head)
          .Text(numbers[static_cast<std::size_t>(r)])
          .Number(value)
          .Text(tail)
          .End();
    }
  }
  s.report[7].Text(" ").End();
  return !s.stop.stopped();
}

// A run whose error variance in single precision is not what the same fit
// gives in double gets a warning in the result files (not on the console,
// whose lines stay as they are): its readings' scatter lies below the
// digits a float keeps of them.
void CheckPrecision(AnalysisSession& s, int i, std::span<const float> readings,
                    std::span<const float> levels, float ERRVAR) {
  const double exact = DoubleErrorVariance(readings, levels);
  if (!ErrorVarianceLost(ERRVAR, exact)) return;
  WarningResult warning;
  warning.lines = {LostPrecisionLine(i, ERRVAR, exact)};
  s.warnings.push_back(std::move(warning));
}

// The readings of run |i| in file order.
std::vector<float> RunReadings(const AnalysisSession& s, int i) {
  std::vector<float> readings;
  readings.reserve(static_cast<std::size_t>(s.K) * static_cast<std::size_t>(s.R));
  for (int j = 1; j <= s.K; ++j) {
    for (int r = 1; r <= s.R; ++r) readings.push_back(s.TCVALUE(i, j, r));
  }
  return readings;
}

}  // namespace

bool AnalysedValue(float beta, float errvar, Analysis snchoice, float* value, std::string* err) {
  if (beta == 0) {
    *err = "THE SLOPE IS 0, SO ITS LOGARITHM CANNOT BE FORMED";
    return false;
  }
  const double beta_squared = static_cast<double>(beta) * beta;
  double argument = beta_squared;
  if (snchoice == Analysis::kSnRatio) {
    if (errvar == 0) {
      *err =
          "THE ERROR VARIANCE IS 0 (EVERY READING ON THE LINE), SO THE S/N RATIO CANNOT BE FORMED";
      return false;
    }
    argument = beta_squared / errvar;
  }
  // Ten times the logarithm to base 10, as one double expression: the
  // natural logarithm divided by ln 10, as the programs always formed it.
  // std::log10 may differ from that quotient in the double's last bit, and
  // so, near a float's rounding boundary, in the stored value.
  const float sn = static_cast<float>(10 * (std::log(argument) / std::numbers::ln10));
  if (!std::isfinite(sn)) {
    *err = "THE ANALYSED VALUE IS NOT FINITE";
    return false;
  }
  *value = sn;
  return true;
}

bool ReduceRun(std::span<const float> readings, std::span<const float> levels, Analysis snchoice,
               RunReduction* result, std::string* err) {
  const std::size_t k = levels.size();
  const std::size_t n = readings.size();
  if (k == 0 || n == 0 || n % k != 0) {
    *err = "NO READINGS TO REDUCE";
    return false;
  }
  const std::size_t r_count = n / k;
  float sym = 0;
  float smm = 0;
  for (std::size_t j = 0; j < k; ++j) {
    const double m = levels[j];
    for (std::size_t r = 0; r < r_count; ++r) {
      sym = static_cast<float>(sym + static_cast<double>(readings[j * r_count + r]) * m);
      smm = static_cast<float>(smm + m * m);
    }
  }
  if (smm == 0) {
    *err = "THE SIGNAL LEVELS ARE ALL 0, SO THE SLOPE CANNOT BE FORMED";
    return false;
  }
  if (!std::isfinite(sym) || !std::isfinite(smm)) {
    *err = "THE SUMS OF THE SLOPE ARE NOT FINITE (READINGS OR SIGNAL LEVELS TOO LARGE)";
    return false;
  }
  const float beta = static_cast<float>(static_cast<double>(sym) / smm);
  float sse = 0;
  for (std::size_t j = 0; j < k; ++j) {
    for (std::size_t r = 0; r < r_count; ++r) {
      const double residual =
          static_cast<double>(readings[j * r_count + r]) - static_cast<double>(beta) * levels[j];
      sse = static_cast<float>(sse + residual * residual);
    }
  }
  if (n == 1) {
    *err = "A SINGLE READING LEAVES NO DEGREE OF FREEDOM, SO THE ERROR VARIANCE CANNOT BE FORMED";
    return false;
  }
  const float errvar = static_cast<float>(static_cast<double>(sse) / static_cast<double>(n - 1));
  if (!std::isfinite(beta) || !std::isfinite(errvar)) {
    *err = "THE SLOPE OR THE ERROR VARIANCE IS NOT FINITE (READINGS TOO LARGE)";
    return false;
  }
  float sn = 0;
  if (!AnalysedValue(beta, errvar, snchoice, &sn, err)) return false;
  result->BETAVALUE = beta;
  result->ERRVAR = errvar;
  result->SNTCVALUE = sn;
  return true;
}

void ReduceRuns(AnalysisSession& s) {
  s.YMAX = -1E15f;
  s.YMIN = 1E15f;

  std::vector<std::string> numbers(static_cast<std::size_t>(std::max(s.R, 0)) + 1);
  for (std::size_t r = 1; r < numbers.size(); ++r) {
    numbers[r] = PlainText(static_cast<float>(r)) + " )=";
  }
  for (int i = 1; i <= kRuns; ++i) {
    s.console.Text("EXPT NO. = ").Number(static_cast<float>(i)).End();
    WriteTable42Row(s, i);
    WriteTable43Run(s, i);
    if (s.stop.stopped() || !ReadRun(s, i, numbers)) return;
    WriteTable44Run(s, i);
  }
  if (s.data_file != nullptr) WarnOfItemsAfterReadings(s, *s.data_file);

  s.report[7]
      .Text(" YMAX = ")
      .Number(s.YMAX)
      .Text(" , YMIN = ")
      .Number(s.YMIN)
      .Text("  AND  YIDEAL = ")
      .Number(s.YIDEAL)
      .End();
  WriteTable42Close(s);
  WriteTable43Close(s);
  WriteTable44Close(s);
  s.report[7].Text(" ").End();
  if (s.stop.stopped()) return;

  const std::span<const float> levels(s.M.data() + 1, static_cast<std::size_t>(s.K));
  for (int i = 1; i <= kRuns; ++i) {
    RunReduction run;
    std::string cause;
    const std::vector<float> readings = RunReadings(s, i);
    if (!ReduceRun(readings, levels, s.SNCHOICE, &run, &cause)) {
      s.stop.StopByError("EXPT NO. " + std::to_string(i) + ": " + cause);
      return;
    }
    CheckPrecision(s, i, readings, levels, run.ERRVAR);
    const auto index = static_cast<std::size_t>(i);
    s.BETAVALUE[index] = run.BETAVALUE;
    s.ERRVAR[index] = run.ERRVAR;
    s.SNTCVALUE[index] = run.SNTCVALUE;
    WriteTable45Row(s, i);
    s.report[7]
        .Text(" SNTCVALUE(")
        .Number(static_cast<float>(i))
        .Text(")=")
        .Text(SixCharValue(run.SNTCVALUE))
        .End();
  }
  WriteTable45Close(s);
}

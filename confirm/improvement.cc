// The predicted improvement of the settings entered over the nominal ones.
#include "confirm/improvement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "analysis/optimum.h"
#include "confirm/verification_readings.h"
#include "text/number_format.h"

namespace {

float f(double x) { return static_cast<float>(x); }

float PowerOf10Over20(double db) { return f(std::pow(10.0, db / 20.0)); }

// The range of a prediction |db| whose printed value is |value|: PREDERR
// either side in dB, or a factor PREDRATIO either side of the beta.
std::pair<float, float> PredictionRange(const AnalysisSession& s, float db, float value) {
  if (s.SNCHOICE == Analysis::kBeta) {
    const double beta = value;
    return {f(beta / s.PREDRATIO), f(static_cast<double>(s.PREDRATIO) * beta)};
  }
  return {f(static_cast<double>(db) - s.PREDERR), f(static_cast<double>(db) + s.PREDERR)};
}

PrintedComparison SnValues(const AnalysisSession& s) {
  const double gain = static_cast<double>(s.SNOPTINEW) - s.SNNOM;
  const auto [low, high] = PredictionRange(s, s.SNOPTINEW, s.SNOPTINEW);
  return {s.SNNOM, s.SNOPTINEW, low, high, f(gain), f(PowerOf10Over20(gain)), s.OVMEAN};
}

PrintedComparison BetaValues(const AnalysisSession& s) {
  const double nominal = s.BETANOM;
  const double optinew = s.BETAOPTINEW;
  const auto [low, high] = PredictionRange(s, s.SNOPTINEW, s.BETAOPTINEW);
  return {s.BETANOM,
          s.BETAOPTINEW,
          low,
          high,
          f(optinew - nominal),
          f(optinew / nominal),
          f(PowerOf10Over20(s.OVMEAN))};
}

// The names of the members of PrintedComparison in the messages, for each form.
constexpr std::array<const char*, 7> kSnNames = {"SNNOM",
                                                 "SNOPTINEW",
                                                 "SNOPTINEW - PREDERR",
                                                 "SNOPTINEW + PREDERR",
                                                 "SNOPTINEW - SNNOM",
                                                 "THE RATIO OPTINEW/NOMINAL",
                                                 "OVMEAN"};
constexpr std::array<const char*, 7> kBetaNames = {"BETANOM",
                                                   "BETAOPTINEW",
                                                   "BETAOPTINEW / PREDRATIO",
                                                   "PREDRATIO * BETAOPTINEW",
                                                   "BETAOPTINEW - BETANOM",
                                                   "BETAOPTINEW / BETANOM",
                                                   "THE MEAN BETA"};

// Stops the session, naming the settings and the value, when a printed
// value could not be formed: a beta of 0 divides, a power of 10 overflows.
bool CheckPrinted(AnalysisSession& s, const PrintedComparison& p) {
  const std::string stage = "PREDICTED IMPROVEMENT FOR NOMINAL = (" + s.NOMCODE +
                            ") AND OPTINEW = (" + s.OPTINEWCODE + "): ";
  if (s.SNCHOICE == Analysis::kBeta && s.BETANOM == 0) {
    s.stop.StopByError(stage + "BETANOM IS 0, SO BETAOPTINEW / BETANOM IS A DIVISION BY ZERO");
    return false;
  }
  const std::array<float, 7> values = {p.nominal,    p.optinew, p.range_low, p.range_high,
                                       p.difference, p.ratio,   p.mean};
  const std::array<const char*, 7>& names = s.SNCHOICE == Analysis::kBeta ? kBetaNames : kSnNames;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!std::isfinite(values[i])) {
      s.stop.StopByError(stage + names[i] + " IS NOT A FINITE NUMBER");
      return false;
    }
  }
  return true;
}

// Items 1 to 3: the two predictions and the range.
void WriteHead(LineWriter& w, const AnalysisSession& s, const PrintedComparison& p) {
  if (s.SNCHOICE == Analysis::kBeta) {
    w.Text(s.DATATITLE).Text(" BETA FOR NOMINAL = ").Text(EightCharValue(p.nominal)).End();
    w.Text(s.DATATITLE).Text(" BETA FOR OPTINEW = ").Text(EightCharValue(p.optinew)).End();
    WriteRangeLine(w, s.SNCHOICE, p.range_low, p.range_high);
    return;
  }
  w.Text(s.DATATITLE).Text(" S/N RATIO (IN dB) FOR NOMINAL = ");
  w.Text(EightCharValue(p.nominal)).Text(" dB ").End();
  w.Text(s.DATATITLE).Text(" S/N RATIO (IN dB) FOR OPTINEW = ");
  w.Text(EightCharValue(p.optinew)).Text(" dB ").End();
  WriteRangeLine(w, s.SNCHOICE, p.range_low, p.range_high);
}

// The items after the verification readings: the improvement and the mean.
void WriteTail(LineWriter& w, const AnalysisSession& s, const PrintedComparison& p) {
  if (s.SNCHOICE == Analysis::kBeta) {
    w.End();
    w.Text(" IMPROVEMENT IN BETA = OPTINEW-NOMINAL = ").Text(EightCharValue(p.difference));
    w.Text("  ").End();
    w.Text(" IMPROVEMENT IN BETA = OPTINEW/NOMINAL = ").Text(EightCharValue(p.ratio)).End();
    w.End();
    w.Text(" MEAN BETA FOR  ").Text(s.DATATITLE).Text(" =").Text(EightCharValue(p.mean));
    w.Text("  ").End();
    return;
  }
  w.Text(" IMPROVEMENT IN LINEARITY OF OPTINEW  wrt NOMINAL (IN dB) = ");
  w.Text(EightCharValue(p.difference)).Text(" dB ").End();
  w.Text(" IMPROVEMENT IN LINEARITY OF OPTINEW  wrt NOMINAL (IN RATIO) = ");
  w.Text(EightCharValue(p.ratio)).End();
  w.End();
  w.Text(" MEAN OF ").Text(s.DATATITLE).Text(" S/N RATIO (IN dB) = ");
  w.Text(EightCharValue(p.mean)).Text(" dB ").End();
}

}  // namespace

SettingsPrediction PredictSettings(const AnalysisSession& s, const std::array<int, 8>& levels) {
  SettingsPrediction p;
  p.db = PredictLevels(s, levels);
  p.value = s.SNCHOICE == Analysis::kBeta ? PowerOf10Over20(p.db) : p.db;
  std::tie(p.range_low, p.range_high) = PredictionRange(s, p.db, p.value);
  return p;
}

void WriteRangeLine(LineWriter& w, Analysis choice, float low, float high) {
  // The two analyses space the line differently, as the comparison prints it.
  const bool beta = choice == Analysis::kBeta;
  w.Text(beta ? "                  RANGE ==> ( " : "                        RANGE ==> ( ");
  w.Text(EightCharValue(low)).Text(beta ? "  TO " : "  TO  ");
  w.Text(EightCharValue(high)).Text(" ) ").End();
}

void CompareSettings(AnalysisSession& s) {
  s.SNNOM = PredictLevels(s, s.NOM);
  s.SNOPTINEW = PredictLevels(s, s.OPTINEW);
  s.BETANOM = f(PowerOf10Over20(s.SNNOM));
  s.BETAOPTINEW = f(PowerOf10Over20(s.SNOPTINEW));
  const PrintedComparison p = s.SNCHOICE == Analysis::kBeta ? BetaValues(s) : SnValues(s);
  // Every verification reading lies inside the range, so a finite range
  // keeps the readings finite as well.
  if (!CheckPrinted(s, p)) return;
  WriteHead(s.console, s, p);
  ShowVerificationReadings(s);
  WriteTail(s.console, s, p);
  WriteHead(s.report[7], s, p);
  WriteTail(s.report[7], s, p);
  if (s.record_comparison != nullptr) s.record_comparison(s, p);
}

// The confirmation run of --confirm checked against the prediction.
#include "confirm/confirmation_check.h"

#include <cmath>
#include <span>
#include <string>

#include "analysis/reduce_runs.h"
#include "confirm/improvement.h"
#include "confirm/settings_dialogue.h"
#include "text/number_format.h"

namespace {

// Reduces the confirmation readings to a beta, an error variance and a value in dB, sets them
// beside the model's prediction for the same settings, and prints the outcome.
// CheckConfirmationRun drives the work: the reduction and the prediction must both pass before
// Judge's result goes into s.confirmation, which the writers then read back. A check that stops
// therefore prints none of its lines and leaves that member as it was.
float f(double x) { return static_cast<float>(x); }

// The check's values from the run's reduction and the prediction.
ConfirmationCheck Judge(const AnalysisSession& s, const RunReduction& run,
                        const SettingsPrediction& p) {
  ConfirmationCheck c;
  c.made = true;
  c.beta = run.BETAVALUE;
  c.error_variance = run.ERRVAR;
  c.observed_db = run.SNTCVALUE;
  c.predicted_db = p.db;
  // Under the beta sensitivity the range is one of betas, and the sign of
  // the slope does not enter its value in dB.
  c.observed = s.SNCHOICE == Analysis::kBeta ? std::fabs(run.BETAVALUE) : run.SNTCVALUE;
  // Value and range share one unit: betas, as 10^(db/20), under the beta sensitivity, and dB
  // otherwise.
  c.predicted = p.value;
  c.range_low = p.range_low;
  c.range_high = p.range_high;
  // Stays in dB even where the range is one of betas; 12.5 dB observed against 12 dB predicted
  // gives 0.5.
  c.distance_db = f(static_cast<double>(c.observed_db) - c.predicted_db);
  // A beta of -2 against a range of 1.6 to 2.5 is judged as 2, so it lies inside.
  c.inside = WithinRange(c.observed, c.range_low, c.range_high);
  return c;
}

void WriteHead(LineWriter& w, const AnalysisSession& s) {
  const ConfirmationCheck& c = s.confirmation;
  w.End();
  w.Text(" ****************************************************").End();
  w.Text(" CONFIRMATION RUN FROM ").Text(s.confirm_name).End();
  w.Text(" SETTINGS = (").Text(SettingsCode(s, s.confirm_levels)).Text(")").End();
  w.Text(" SIGNAL LEVELS =").Number(static_cast<float>(s.K));
  w.Text("  READINGS AT EACH SIGNAL LEVEL =").Number(static_cast<float>(s.confirm_r)).End();
  // Keeps the sign of the slope, whereas WriteValues prints the magnitude under the beta
  // sensitivity.
  w.Text(" BETA = ").Text(EightCharValue(c.beta));
  w.Text("   ERROR VARIANCE = ").Text(EightCharValue(c.error_variance)).End();
  w.End();
}

void WriteValues(LineWriter& w, const AnalysisSession& s) {
  const ConfirmationCheck& c = s.confirmation;
  if (s.SNCHOICE == Analysis::kBeta) {
    w.Text(s.DATATITLE).Text(" BETA SENSITIVITY (IN dB) OBSERVED  = ");
    w.Text(EightCharValue(c.observed_db)).Text(" dB ").End();
    w.Text(s.DATATITLE).Text(" BETA SENSITIVITY (IN dB) PREDICTED = ");
    w.Text(EightCharValue(c.predicted_db)).Text(" dB ").End();
    w.Text(s.DATATITLE).Text(" BETA OBSERVED  = ").Text(EightCharValue(c.observed)).End();
    w.Text(s.DATATITLE).Text(" BETA PREDICTED = ").Text(EightCharValue(c.predicted)).End();
    WriteRangeLine(w, s.SNCHOICE, c.range_low, c.range_high);
    return;
  }
  w.Text(s.DATATITLE).Text(" S/N RATIO (IN dB) OBSERVED  = ");
  w.Text(EightCharValue(c.observed_db)).Text(" dB ").End();
  w.Text(s.DATATITLE).Text(" S/N RATIO (IN dB) PREDICTED = ");
  w.Text(EightCharValue(c.predicted_db)).Text(" dB ").End();
  WriteRangeLine(w, s.SNCHOICE, c.range_low, c.range_high);
}

void WriteVerdict(LineWriter& w, const ConfirmationCheck& c) {
  w.Text(" OBSERVED - PREDICTED (IN dB) = ").Text(EightCharValue(c.distance_db)).Text(" dB ").End();
  if (c.inside) {
    w.Text(" THE CONFIRMATION RUN AGREES WITH THE PREDICTION").End();
  } else {
    w.Text(" THE CONFIRMATION RUN DOES NOT AGREE WITH THE PREDICTION: THE FACTOR").End();
    w.Text(" EFFECTS MAY NOT ADD UP; CHECK FOR INTERACTIONS OR A FACTOR LEFT OUT").End();
  }
  w.End();
}

}  // namespace

// A NaN in any argument fails a comparison, so the result is then false.
bool WithinRange(float value, float low, float high) {
  // Both ends of the range belong to it.
  return value >= low && value <= high;
}

void CheckConfirmationRun(AnalysisSession& s) {
  if (s.confirm_name.empty()) return;
  const std::string stage = "CONFIRMATION RUN (" + s.confirm_name + "): ";
  // The signal levels start at index 1: with K = 3 the span views elements 1 to 3 of s.M, without
  // copying them.
  const std::span<const float> levels(s.M.data() + 1, static_cast<std::size_t>(s.K));
  RunReduction run;
  std::string cause;
  if (!ReduceRun(s.confirm_readings, levels, s.SNCHOICE, &run, &cause)) {
    s.stop.StopByError(stage + cause);
    return;
  }
  const SettingsPrediction p = PredictSettings(s, s.confirm_levels);
  // Infinite ends would let any finite reading agree, and a NaN would pass for disagreement. A
  // beta can overflow: 800 dB gives 10^40, beyond a float's range.
  if (!std::isfinite(p.value) || !std::isfinite(p.range_low) || !std::isfinite(p.range_high)) {
    s.stop.StopByError(stage + "THE PREDICTION FOR ITS SETTINGS IS NOT A FINITE NUMBER");
    return;
  }
  s.confirmation = Judge(s, run, p);
  WriteHead(s.console, s);
  WriteValues(s.console, s);
  WriteVerdict(s.console, s.confirmation);
}

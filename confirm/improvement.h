// The predicted improvement of the settings entered over the nominal ones.
#ifndef CONFIRM_IMPROVEMENT_H_
#define CONFIRM_IMPROVEMENT_H_

#include <array>

#include "session/session_state.h"

/// What the analysis predicts for one set of levels, as a settings
/// comparison prints it for OPTINEW.
struct SettingsPrediction {
  float db = 0;          ///< OVMEAN plus each factor's level mean less OVMEAN, dB
  float value = 0;       ///< db, or its beta 10^(db/20) under the beta sensitivity
  float range_low = 0;   ///< db - PREDERR, or value / PREDRATIO
  float range_high = 0;  ///< db + PREDERR, or PREDRATIO * value
};

/// The prediction for |levels| (levels(k), k 1..NF; 0, and every level of a
/// pooled factor, stand at OVMEAN) and its range, formed exactly as
/// CompareSettings forms them. Reads NF, MEANFACT, OVMEAN, POOLFLAG,
/// PREDERR, PREDRATIO, SNCHOICE.
SettingsPrediction PredictSettings(const AnalysisSession& s, const std::array<int, 8>& levels);

/// Writes the line " RANGE ==> ( low  TO  high ) " of a prediction through
/// |w|, indented and spaced as the comparison prints it for SNCHOICE.
void WriteRangeLine(LineWriter& w, Analysis choice, float low, float high);

/// Predicts NOM and OPTINEW and writes the comparison to the console and
/// report file 7, in dB (SNCHOICE 3) or as beta values (SNCHOICE 4), with
/// the verification readings in the middle of the console lines. A printed
/// value that is not finite, or a beta for NOMINAL of 0 under SNCHOICE 4,
/// stops the session (exit status 2) before any of its lines is written.
/// A comparison written is handed to record_comparison when that is set.
/// Reads NF, NOM, OPTINEW, MEANFACT, OVMEAN, POOLFLAG, PREDERR, PREDRATIO,
/// SNCHOICE, DATATITLE, NOMCODE, OPTINEWCODE; writes SNNOM, SNOPTINEW,
/// BETANOM, BETAOPTINEW.
void CompareSettings(AnalysisSession& s);

#endif  // CONFIRM_IMPROVEMENT_H_

// The confirmation run of --confirm checked against the prediction for its
// settings.
#ifndef CONFIRM_CONFIRMATION_CHECK_H_
#define CONFIRM_CONFIRMATION_CHECK_H_

#include "session/session_state.h"

/// After the settings dialogue, with --confirm: reduces the confirmation
/// readings as a run of the experiment is reduced (ReduceRun), predicts the
/// value of the run's settings with its range as a settings comparison does
/// (PredictSettings), and writes the check to the console: the readings'
/// beta and error variance, the observed and the predicted value, the
/// range, the distance in dB and the verdict. Readings that cannot be
/// reduced stop the session (status 2) with the run's cause, naming the
/// file. Writes nothing without the option. Reads confirm_name,
/// confirm_levels, confirm_r, confirm_readings, K, M, SNCHOICE, DATATITLE
/// and what PredictSettings reads; writes confirmation.
void CheckConfirmationRun(AnalysisSession& s);

/// The verdict: whether |value| lies in the range from |low| to |high|,
/// both ends included.
bool WithinRange(float value, float low, float high);

#endif  // CONFIRM_CONFIRMATION_CHECK_H_

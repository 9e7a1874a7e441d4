// Filling the two-step optimisation of SessionResults from the session.
#ifndef PROGRAMS_RECORD_TWO_STEP_H_
#define PROGRAMS_RECORD_TWO_STEP_H_

#include "session/session_state.h"

/// The two-step optimisation (TwoStepOf), with its settings once the
/// nominal settings are given: after the optimum and after the settings
/// dialogue, however it ended. Reads what TwoStepOf reads, nominal_given,
/// target_beta, factor_name.
void RecordTwoStep(AnalysisSession& s);

#endif  // PROGRAMS_RECORD_TWO_STEP_H_

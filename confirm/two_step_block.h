// The console block of --target-beta: the two-step optimisation after the
// settings dialogue.
#ifndef CONFIRM_TWO_STEP_BLOCK_H_
#define CONFIRM_TWO_STEP_BLOCK_H_

#include "session/session_state.h"

/// With a target slope (target_beta above 0), writes on the console the
/// factors' S/N and sensitivity Deltas with their roles, the adjustment
/// factor, the predicted beta at its two levels, where between them the
/// target is met (or how far the nearer level stays from it), the two-step
/// settings and their predictions; without one, nothing. Reads what
/// TwoStepOf reads, nominal_given, target_beta, FNAME.
void WriteTwoStepBlock(AnalysisSession& s);

#endif  // CONFIRM_TWO_STEP_BLOCK_H_

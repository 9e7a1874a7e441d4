// The two_step object of the JSON results.
#ifndef RESULTS_TWO_STEP_JSON_H_
#define RESULTS_TWO_STEP_JSON_H_

#include "results/json_writer.h"
#include "results/session_results.h"

/// Writes the member "two_step" of the document: both analyses of the runs
/// (the values, the sums of squares, what the rule pools, the optimum), the
/// four response tables with Delta and Rank, the roles, the two-step
/// settings with their predictions (null with a note before the nominal
/// settings), the target slope and the adjustment (null without a target,
/// and with one a note when none can be made); null with "two_step_note"
/// when the session did not reach the optimum or an analysis cannot be
/// formed.
void WriteTwoStep(Json& j, const SessionResults& r);

#endif  // RESULTS_TWO_STEP_JSON_H_

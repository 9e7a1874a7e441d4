// The per-run stage: every reading read, each run reduced to its slope and analysed value.
#ifndef ANALYSIS_REDUCE_RUNS_H_
#define ANALYSIS_REDUCE_RUNS_H_

#include "session/session_state.h"

/// Reads the 8 * K * R readings, echoes them, writes the per-run table
/// rows, and computes BETAVALUE, ERRVAR and SNTCVALUE of every run.
/// Reads K, R, M, SNCHOICE; writes TCVALUE, YMAX, YMIN, BETAVALUE, ERRVAR,
/// SNTCVALUE.
void ReduceRuns(AnalysisSession& s);

#endif  // ANALYSIS_REDUCE_RUNS_H_

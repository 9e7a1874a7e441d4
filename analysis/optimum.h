// The optimum levels, the predicted optimum with its prediction error, and the graph scale.
#ifndef ANALYSIS_OPTIMUM_H_
#define ANALYSIS_OPTIMUM_H_

#include "session/session_state.h"

/// Writes the rows of Table 4.6, chooses the optimum levels, writes the rows
/// of Table 4.9 and the optimum lines, the prediction error and, when a
/// graph is wanted, the graph scale. Writes OPTLEV, OPTMARK, OPTCODE, OPTSN,
/// NEFF, PREDERR, PREDRATIO, MAXFACT, MINFACT.
void ChooseOptimum(AnalysisSession& s);

#endif  // ANALYSIS_OPTIMUM_H_

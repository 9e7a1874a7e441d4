// The per-run stage: every reading read, each run reduced to its slope and analysed value.
#include "analysis/reduce_runs.h"

// Not built yet: the stage is passed over.
void ReduceRuns(AnalysisSession& /*s*/) {}

// The optimum levels, the predicted optimum with its prediction error, and the graph scale.
#include "analysis/optimum.h"

// Not built yet: the stage is passed over.
void ChooseOptimum(AnalysisSession& /*s*/) {}

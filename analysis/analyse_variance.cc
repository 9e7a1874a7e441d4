// Analysis of variance over the seven L8 columns and the additivity verdict.
#include "analysis/analyse_variance.h"

// Not built yet: the stage is passed over.
void AnalyseVariance(AnalysisSession& /*s*/) {}

// Pooling of the factors with small contributions into the error.
#include "analysis/pool_errors.h"

// Not built yet: the stage is passed over.
void PoolErrors(AnalysisSession& /*s*/) {}

// Pooling of the factors with small contributions into the error.
#ifndef ANALYSIS_POOL_ERRORS_H_
#define ANALYSIS_POOL_ERRORS_H_

#include "session/session_state.h"

/// Pools small factors automatically. Reads PCTFACT, FACTSQ, DOFFACT,
/// ERRSQ, NPERLEV, OVMEAN; writes POOLFLAG, POOLED, NACTIVE, DOFERR,
/// POOLERRSQ, MEANSQERR, SEFACT, MEANFACT of pooled factors, OPTLEV.
void PoolErrors(AnalysisSession& s);

#endif  // ANALYSIS_POOL_ERRORS_H_

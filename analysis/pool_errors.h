// Pooling of the factors with small contributions into the error.
#ifndef ANALYSIS_POOL_ERRORS_H_
#define ANALYSIS_POOL_ERRORS_H_

#include <cstdint>
#include <string>

#include "session/session_state.h"

/// The pooling rule: a factor with percent contribution |PCTFACT| among
/// |NF| factors is pooled when PCTFACT < 5 or PCTFACT < 30 / NF (real
/// quotient), both strict.
bool QualifiesForPooling(std::int16_t PCTFACT, int NF);

/// The pooling of PoolErrors without its pauses and lines, for the stage
/// and for a second analysis of the same runs: POOLFLAG by the rule, then
/// POOLED, NACTIVE, DOFERR, POOLERRSQ, the pooled factors' MEANFACT and
/// OPTLEV, MEANSQERR and SEFACT. Returns false and fills |*err| with the
/// stop's line when the pooled error or a standard error is not finite.
bool PoolSmallFactors(AnalysisSession& s, std::string* err);

/// Pools small factors automatically, with a 2-second pause before each
/// pooling line, and writes the pooling lines and the error summary to the
/// console and report file 8. Reads NF, PCTFACT, FACTSQ, DOFFACT, ERRSQ,
/// DOFERR, NPERLEV, OVMEAN, FCODE, FNAME; writes POOLFLAG, POOLED, NACTIVE,
/// DOFERR, POOLERRSQ, MEANSQERR, SEFACT, MEANFACT of pooled factors (levels
/// 0..3), OPTLEV of pooled factors.
void PoolErrors(AnalysisSession& s);

#endif  // ANALYSIS_POOL_ERRORS_H_

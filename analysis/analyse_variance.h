// Analysis of variance over the seven L8 columns and the additivity verdict.
#ifndef ANALYSIS_ANALYSE_VARIANCE_H_
#define ANALYSIS_ANALYSE_VARIANCE_H_

#include "session/session_state.h"

/// Level means, sums of squares, error and the additivity verdict; ends the
/// session when the error is too high. Reads SNTCVALUE, NF, NLEV, NPERLEV,
/// DOFFACT; writes MEANFACT, OVMEAN, TOTSUMSQ, FACTSQ, MSFACT, TOTFACTSQ,
/// DOFEXPT, DOFERR, ERRSQ, MEANSQERR, ERRRATIO, PCTFACT, NLEV.
void AnalyseVariance(AnalysisSession& s);

#endif  // ANALYSIS_ANALYSE_VARIANCE_H_

// The optimum levels, the predicted optimum with its prediction error, and the graph scale.
#ifndef ANALYSIS_OPTIMUM_H_
#define ANALYSIS_OPTIMUM_H_

#include <string>

#include "session/session_state.h"

/// OPTCODE for the levels OPTLEV(1..NF): for every factor its code letter,
/// the last digit of its level and one blank ("A1 B2 C0 ").
std::string OptimumCode(const AnalysisSession& s);

/// Writes the rows of Table 4.6, chooses the optimum levels (ties to the
/// lowest level; a pooled factor keeps level 0 and gets no mark), writes
/// the rows of Table 4.9, the optimum lines of files 9 and 7, the
/// prediction error on the console and in files 9 and 7 and, when a graph
/// is wanted, the graph scale with a 2-second pause. A value that is not
/// finite ends the session (exit status 2) with a line naming it.
/// Reads NF, FCODE, NLEV, NPERLEV, MEANFACT, OVMEAN, POOLFLAG, POOLED,
/// MEANSQERR, SEFACT, CONFREPS, NOGRAPH; writes OPTLEV, OPTMARK, OPTCODE,
/// OPTSN, NEFF, PREDERR, PREDRATIO, MAXFACT, MINFACT.
void ChooseOptimum(AnalysisSession& s);

#endif  // ANALYSIS_OPTIMUM_H_

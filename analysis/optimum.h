// The optimum levels, the predicted optimum with its prediction error, and the graph scale.
#ifndef ANALYSIS_OPTIMUM_H_
#define ANALYSIS_OPTIMUM_H_

#include <span>
#include <string>

#include "session/session_state.h"

/// OPTCODE for the levels OPTLEV(1..NF): for every factor its code letter,
/// the last digit of its level and one blank ("A1 B2 C0 ").
std::string OptimumCode(const AnalysisSession& s);

// The computing steps of ChooseOptimum, for the stage and for a second
// analysis of the same runs.

/// OPTLEV and OPTMARK of every factor: the strictly highest level mean
/// wins, so ties go to the lowest level; a pooled factor keeps OPTLEV 0 and
/// gets no mark. Writes OPTCODE too.
void FindOptimumLevels(AnalysisSession& s);

/// The value predicted for |levels| (levels[k], k 1..NF): OVMEAN plus the
/// deviation of each factor's level mean from it, as OPTSN and the settings
/// comparisons form it; level 0 and every level of a pooled factor add
/// nothing. Reads NF, MEANFACT, OVMEAN, POOLFLAG.
float PredictLevels(const AnalysisSession& s, std::span<const int> levels);

/// NEFF, PREDERR and PREDRATIO from the unpooled factors and MEANSQERR.
/// Returns false and fills |*err| with the cause when one is not finite.
bool ComputePredictionError(AnalysisSession& s, std::string* err);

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

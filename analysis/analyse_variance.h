// Analysis of variance over the seven L8 columns and the additivity verdict.
#ifndef ANALYSIS_ANALYSE_VARIANCE_H_
#define ANALYSIS_ANALYSE_VARIANCE_H_

#include <array>
#include <cstdint>
#include <string>

#include "session/session_state.h"

/// ColumnRunSets[c][l]: the four runs at level l (1, 2) of L8 column c
/// (1..7), in the order they are averaged. Index 0 holds nothing.
inline constexpr int ColumnRunSets[kColumns + 1][3][4] = {
    {},
    {{}, {1, 2, 3, 4}, {5, 6, 7, 8}},
    {{}, {1, 2, 5, 6}, {3, 4, 7, 8}},
    {{}, {1, 2, 7, 8}, {3, 4, 5, 6}},
    {{}, {1, 3, 5, 7}, {2, 4, 6, 8}},
    {{}, {1, 3, 6, 8}, {2, 4, 5, 7}},
    {{}, {1, 4, 5, 8}, {2, 3, 6, 7}},
    {{}, {1, 4, 6, 7}, {2, 3, 5, 8}},
};

/// AverageOverRuns: sets |*result| to the mean of values(RUNLIST(1)) ..
/// values(RUNLIST(n)), the sum rounded to float after each addition. A run
/// number of 0 among the first |n| entries writes " ERROR FOR S() " and the
/// JKL line on the console and ends the session (exit status 1).
void AverageOverRuns(AnalysisSession& s, const std::array<float, 10>& values,
                     const std::array<int, 10>& RUNLIST, int n, float* result);

/// The three additivity verdicts of the error ratio.
enum class Additivity { kExcellent, kPoor, kFailure };

/// The verdict on ERRRATIO: up to 0.1f excellent, up to 0.25f poor, above
/// that a failure (the thresholds are the float values of 0.1 and 0.25).
Additivity AdditivityVerdict(float ERRRATIO);

/// The verdict's name in the result files: "excellent", "poor", "failure".
const char* AdditivityName(Additivity verdict);

/// P of the verdict: the ratio in per cent, cut (not rounded) to one decimal.
float ErrorPercent(float ERRRATIO);

// The computing steps of AnalyseVariance without its lines, its verdict and
// its key, in the order the stage takes them; a second analysis of the same
// runs (the two-step optimisation) takes them on a session of its own.
// Each returns false and fills |*err| with the cause when a value cannot be
// formed.

/// Step 1: MEANFACT(k, 1..2) of all seven columns from SNTCVALUE. Returns
/// false when AverageOverRuns stopped the session.
bool ComputeLevelMeans(AnalysisSession& s);

/// OVMEAN from the level means of the NF factors, level 0 of every column,
/// and NLEV and MEANFACT of the columns without a factor.
bool ComputeOverallMean(AnalysisSession& s, std::string* err);

/// TOTSUMSQ, FACTSQ, MSFACT, TOTFACTSQ, DOFEXPT, DOFERR, ERRSQ, MEANSQERR
/// and ERRRATIO.
bool ComputeSumsOfSquares(AnalysisSession& s, std::string* err);

/// PCTFACT of every factor.
bool ComputePercentContributions(AnalysisSession& s, std::string* err);

/// Level means, sums of squares, error and the additivity verdict; ends the
/// session when the error is too high (exit status 1), or with a line naming
/// the cause (exit status 2) where a division meets a 0 (TOTFACTSQ in the
/// error ratio, TOTSUMSQ in the percent contributions, after the verdict) or
/// a value is not finite. Reads SNTCVALUE, NF, NLEV, NPERLEV, DOFFACT; writes RUNLIST,
/// MEANFACT, OVMEAN, TOTSUMSQ, FACTSQ, MSFACT, TOTFACTSQ, DOFEXPT, DOFERR,
/// ERRSQ, MEANSQERR, ERRRATIO, PCTFACT, NLEV.
void AnalyseVariance(AnalysisSession& s);

#endif  // ANALYSIS_ANALYSE_VARIANCE_H_

// The per-run stage: every reading read, each run reduced to its slope and analysed value.
#ifndef ANALYSIS_REDUCE_RUNS_H_
#define ANALYSIS_REDUCE_RUNS_H_

#include <span>
#include <string>

#include "session/session_state.h"
#include "text/analysis_choice.h"

/// The reduction of one run.
struct RunReduction {
  float BETAVALUE = 0;  ///< slope of the line through the origin
  float ERRVAR = 0;     ///< scatter about the line: SSE / (n - 1)
  float SNTCVALUE = 0;  ///< the analysed value in dB
};

/// A run's analysed value from its slope and error variance: 10
/// log10(beta^2 / errvar) for |snchoice| 3, 10 log10(beta^2) for 4, one
/// double expression rounded to float. Returns false and fills |*err| with
/// the cause when it cannot be formed (a slope of 0, an error variance of 0
/// under choice 3, a value that is not finite).
bool AnalysedValue(float beta, float errvar, Analysis snchoice, float* value, std::string* err);

/// Fits the readings of one run by a line through the origin and forms its
/// analysed value: 10 log10(beta^2 / ERRVAR) for |snchoice| 3, 10
/// log10(beta^2) for 4. |readings| holds the run's K * R readings signal
/// level by signal level, |levels| the K signal levels M(1..K). Every
/// running sum is rounded to float after each addition. Returns false and
/// fills |*err| with the cause (without the run) when a value cannot be
/// formed: signal levels all 0, a single reading, a slope of 0, an error
/// variance of 0 under choice 3, or a value that is not finite.
bool ReduceRun(std::span<const float> readings, std::span<const float> levels, Analysis snchoice,
               RunReduction* result, std::string* err);

/// Reads the 8 * K * R readings, echoes them, writes the per-run table
/// rows, and computes BETAVALUE, ERRVAR and SNTCVALUE of every run. Ends
/// the session (exit status 2) when the data file ends or holds a
/// non-number, or with a line naming the run and the cause when a run is
/// degenerate. Items left in the data file after the last reading get one
/// console line (WarnOfItemsAfterReadings). A run whose error variance in
/// single precision differs materially from the double-precision fit's
/// (ErrorVarianceLost) gets a warning for the result files, not on the
/// console. Reads K, R, M, SNCHOICE, YIDEAL; writes TCVALUE, YMAX,
/// YMIN, BETAVALUE, ERRVAR, SNTCVALUE, warnings.
void ReduceRuns(AnalysisSession& s);

#endif  // ANALYSIS_REDUCE_RUNS_H_

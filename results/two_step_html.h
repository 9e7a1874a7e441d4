// The "Two-step optimisation" section of the HTML report.
#ifndef RESULTS_TWO_STEP_HTML_H_
#define RESULTS_TWO_STEP_HTML_H_

#include "results/markup.h"
#include "results/session_results.h"

/// Writes the section to |out|: the four response tables (S/N ratio,
/// sensitivity, beta, sigma) with Delta and Rank, the factors' roles, the
/// two-step settings with their predictions, and the target slope with the
/// adjustment; a line in place of what the session could not reach. Reads
/// r.two_step and the factors' names; nothing without r.two_step.recorded.
void WriteTwoStepSection(TextSink& out, const SessionResults& r);

#endif  // RESULTS_TWO_STEP_HTML_H_

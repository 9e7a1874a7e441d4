// The Inference section of the HTML report.
#ifndef RESULTS_INFERENCE_HTML_H_
#define RESULTS_INFERENCE_HTML_H_

#include <string>

#include "results/markup.h"
#include "results/session_results.h"

/// Writes the section "Inference" of the page (nothing when the inference
/// is not made): whether the analysis of variance can judge additivity,
/// Lenth's method on the column contrasts with its half-normal plot, the
/// textbook intervals beside the session's range and the confirmation run's
/// second verdict, the corrected forms of the runs, the noise's account
/// (the slope under each condition) and the analysis of variance in double
/// precision. Figures to six significant digits.
void WriteInferenceSection(TextSink& out, const SessionResults& r);

/// The half-normal plot of the |contrast|s as an <svg> element: the sorted
/// sizes against Phi^-1(0.5 + 0.5 (i - 0.5) / 7), ties in column order, each
/// labelled by its factor's code or its column's number, with the lines of ME
/// and SME where they are known.
std::string HalfNormalPlot(const InferenceResult& in);

#endif  // RESULTS_INFERENCE_HTML_H_

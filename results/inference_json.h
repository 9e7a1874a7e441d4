// The inference object of the JSON results.
#ifndef RESULTS_INFERENCE_JSON_H_
#define RESULTS_INFERENCE_JSON_H_

#include "results/json_writer.h"
#include "results/session_results.h"

/// Writes the member "inference" of the document: null when the session
/// ended before the runs were in, else Lenth's method on the column
/// contrasts, the textbook intervals, the confirmation run's interval (with
/// --confirm only), the corrected forms of the runs, the noise's account,
/// whether the analysis of variance can judge additivity, and the analysis
/// of variance in double precision. A value that cannot be formed is null
/// with a note beside it.
void WriteInference(Json& j, const SessionResults& r);

/// The text of a contrast's status: "active", "possibly active",
/// "inactive", or "" when not judged.
const char* ContrastStatusText(ContrastStatus status);

/// The note on whether the analysis of variance can judge additivity.
const char* AdditivityNote(const InferenceResult& in);

#endif  // RESULTS_INFERENCE_JSON_H_

// The session's results as data for other programs (--json): one JSON
// document (RFC 8259, UTF-8) that docs/results.schema.json describes.
#ifndef RESULTS_JSON_RESULTS_H_
#define RESULTS_JSON_RESULTS_H_

#include <string>
#include <string_view>

#include "results/json_values.h"
#include "results/markup.h"
#include "results/session_results.h"

/// Writes the results document to |out|. Every part the session did not
/// reach is null; a session that stopped names the stage, its exit status
/// and its message; every warning the session gave about its data is
/// listed with its stage. A value the reports round stands exact, beside
/// the printed one; a value without a number is null with a note beside it.
void WriteJsonResults(const SessionResults& r, TextSink& out);

/// The document as one string (for tests and small sessions).
std::string JsonResults(const SessionResults& r);

#endif  // RESULTS_JSON_RESULTS_H_

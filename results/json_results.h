// The session's results as data for other programs (--json): one JSON
// document (RFC 8259, UTF-8) that docs/results.schema.json describes.
#ifndef RESULTS_JSON_RESULTS_H_
#define RESULTS_JSON_RESULTS_H_

#include <string>
#include <string_view>

#include "results/markup.h"
#include "results/session_results.h"

/// |text| as a JSON string with its quotes: " \ and control characters
/// escaped, a byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string JsonString(std::string_view text);

/// JsonString(|text|) written to |out| in runs, without a copy of the whole.
void WriteJsonString(std::string_view text, TextSink& out);

/// |x| as a JSON number in its shortest form that reads back to the same
/// float (or double), or null when it is not finite.
std::string JsonNumber(float x);
std::string JsonNumber(double x);

/// Writes the results document to |out|. Every part the session did not
/// reach is null; a session that stopped names the stage, its exit status
/// and its message; every warning the session gave about its data is
/// listed with its stage. A value the reports round stands exact, beside
/// the printed one; a value without a number is null with a note beside it.
void WriteJsonResults(const SessionResults& r, TextSink& out);

/// The document as one string (for tests and small sessions).
std::string JsonResults(const SessionResults& r);

#endif  // RESULTS_JSON_RESULTS_H_

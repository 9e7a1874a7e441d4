// The session's results as data for other programs (--json): one JSON
// document (RFC 8259, UTF-8) that docs/results.schema.json describes.
#ifndef RESULTS_JSON_RESULTS_H_
#define RESULTS_JSON_RESULTS_H_

#include <string>
#include <string_view>

#include "results/session_results.h"

/// |text| as a JSON string with its quotes: " \ and control characters
/// escaped, a byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string JsonString(std::string_view text);

/// |x| as a JSON number in its shortest form that reads back to the same
/// float, or null when it is not finite.
std::string JsonNumber(float x);

/// The results document. Every part the session did not reach is null; a
/// session that stopped names the stage, its exit status and its message.
/// An F ratio the reports print as " INF " is null with a note beside it.
std::string JsonResults(const SessionResults& r);

#endif  // RESULTS_JSON_RESULTS_H_

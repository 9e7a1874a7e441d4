// The HTML report (--html): one self-contained page of the session's
// results for reading and printing, with the text reports inside it.
#ifndef RESULTS_HTML_REPORT_H_
#define RESULTS_HTML_REPORT_H_

#include <functional>
#include <string>

#include "results/markup.h"
#include "results/session_results.h"

/// What the page takes from outside the results, each when it is written.
struct HtmlParts {
  /// Writes the picture as an <svg> element to the sink; null for none.
  std::function<void(TextSink&)> picture;
  /// Writes the readings-and-fits picture as an <svg> element; null for none.
  std::function<void(TextSink&)> readings;
  /// The bytes of report file n (1..9), one file at a time, so that the
  /// page never holds more than one; null leaves the copies out.
  std::function<std::string(int n)> report;
};

/// Writes the report to |out| as one UTF-8 document, well-formed as XML
/// too: no scripts, no external references, its style inline with a print
/// style for A4 and Letter. It holds every warning the session gave about
/// its data in a box at the top, the experiment, the per-run results with
/// the readings-and-fits picture after them, the
/// analysis of variance with the pooled factors marked and the p-values,
/// the inference on the run values (WriteInferenceSection), the optimum with the range of its prediction,
/// the two-step optimisation (WriteTwoStepSection), every settings comparison
/// with its random verification readings, the picture, and the text of
/// the nine report files, collapsed on screen and each on pages of its own
/// in print. Numbers are in the formats of the text reports, without the
/// blanks around them; a part the session did not reach is left out, and a
/// session that stopped says where and why at the top.
void WriteHtmlReport(const SessionResults& r, const HtmlParts& parts, TextSink& out);

/// The document as one string (for tests).
std::string HtmlReport(const SessionResults& r, const HtmlParts& parts = {});

#endif  // RESULTS_HTML_REPORT_H_

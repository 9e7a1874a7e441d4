// The HTML report (--html): one self-contained page of the session's
// results for reading and printing, with the text reports inside it.
#ifndef RESULTS_HTML_REPORT_H_
#define RESULTS_HTML_REPORT_H_

#include <string>
#include <string_view>

#include "results/session_results.h"

/// The report as one UTF-8 document, well-formed as XML too: no scripts, no
/// external references, its style inline with a print style for A4 and
/// Letter. It holds the experiment, the per-run results, the analysis of
/// variance with the pooled factors marked, the optimum with its prediction
/// interval, every settings comparison, |picture| (an SVG document, left
/// out when empty) inline, and the text of the nine report files in
/// collapsible sections. Numbers are in the formats of the text reports,
/// without the blanks around them; a part the session did not reach is
/// left out, and a session that stopped says where and why at the top.
std::string HtmlReport(const SessionResults& r, std::string_view picture);

#endif  // RESULTS_HTML_REPORT_H_

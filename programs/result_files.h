// The files the options add: the picture file, the HTML report and the JSON
// results, written when the session ends, whichever way it ends, each under
// a fresh name that takes the place of its own only when it is whole.
#ifndef PROGRAMS_RESULT_FILES_H_
#define PROGRAMS_RESULT_FILES_H_

#include <string>

#include "session/session_state.h"

/// With --svg, once the optimum is known and the picture file is held:
/// names it in graph_file, to be written when the session ends. Reads
/// option_files, svg_option, results; writes graph_file.
void ChooseResponseGraphFile(AnalysisSession& s);

/// The exit status the session ends with as it stands: 128 + a signal that
/// has come, 2 after |failed| (a result file that could not be written),
/// the stop's status, or 0.
int EndStatus(const AnalysisSession& s, bool failed);

/// Writes the files of the options (with option_files) into the fresh
/// files made with the report files: the picture (with graph_file), the
/// readings' picture (once the runs are in), then the HTML report, then the JSON results, each
/// whole, and then gives each its name in place of the earlier file, which stays until then; the
/// JSON last, so that it and the page say the status the session really ends with (a signal that
/// came while they were written has them written again, under new fresh names). The page reads the
/// reports back through the report files, which are closed (CloseReportFiles) before the status is
/// told. Records how the session ended (the stop and its stage, or a normal end) and lets go of
/// every held file, on every way out: a fresh file that has not taken its place is removed. A file
/// that cannot be written leaves its earlier file and no fresh one, is not tried again, sets
/// |*failure| to "NAME: cannot write: REASON" (the first such) and makes the status 2, unless a
/// signal's. Returns the status the files say, and sets status_told when they say one. Reads
/// option_files, svg_option, html_option, json_option, results, graph_file, result_files,
/// report_file; writes results, result_files, report_file, status_told, stop.
int CompleteResultFiles(AnalysisSession& s, std::string* failure);

#endif  // PROGRAMS_RESULT_FILES_H_

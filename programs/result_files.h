// The files the options add: the picture file, written after the optimum,
// and the HTML report and the JSON results, written whole from the
// session's results when the session ends, whichever way it ends.
#ifndef PROGRAMS_RESULT_FILES_H_
#define PROGRAMS_RESULT_FILES_H_

#include "session/session_state.h"

/// Records how the session ends (the stop and the stage it came in, or a
/// normal end; |status| is the exit status it ends with) and
/// writes the open HTML report and JSON results whole, then closes them. A
/// file that cannot be written stops the session (exit status 2) with
/// "NAME: cannot write: REASON". Reads results, html_file, json_file; writes
/// results, html_file, json_file.
void CompleteResultFiles(AnalysisSession& s, int status);

/// With --svg (svg_option): writes ResponseGraphSvg to GraphFileName,
/// created as the report files are, and sets graph_file. A file that cannot
/// be created or written stops the session (exit status 2) with "NAME:
/// cannot create: REASON" or "NAME: cannot write: REASON". Does nothing
/// without the option, once stopped, or before the optimum.
void WriteResponseGraphFile(AnalysisSession& s);

#endif  // PROGRAMS_RESULT_FILES_H_

// The nine report files: created and headed, shown on the console, listed at the end.
#ifndef REPORT_REPORT_FILES_H_
#define REPORT_REPORT_FILES_H_

#include "session/session_state.h"

/// Creates report files 1..9 named REPORTPREFIX + n + ".OUT" (emptied when
/// they exist) and writes the header block to files 1-6, 9, 7 and the console.
void CreateReportFiles(AnalysisSession& s);

/// Closes report files 1-6 and 9 and shows them on the console.
void ShowReportFiles(AnalysisSession& s);

/// Writes the list of report files and the support-contact lines.
void ListReportFiles(AnalysisSession& s);

/// Closes every report file still open, so that what was written is on
/// disk. A file that cannot be flushed stops the session (exit status 2).
void CloseReportFiles(AnalysisSession& s);

#endif  // REPORT_REPORT_FILES_H_

// The report files shown on the console once the analysis is written: the
// one stage of the report files that waits for the user.
#ifndef REPORT_REPORT_SHOW_H_
#define REPORT_REPORT_SHOW_H_

#include <string_view>
#include <vector>

#include "session/session_state.h"

/// The lines ShowReportFiles writes for a report file of |content|: its
/// items (at most 1000 are read), each one line, the item that reaches the
/// end of the file left out. The items are views into |content|.
std::vector<std::string_view> ShownItems(std::string_view content);

/// Ends the writing of report files 1-6 and 9, waits for a key, and shows
/// them on the console in the order 1-6, 9, with a 5-second pause after
/// files 1 to 6. Each is read back through the file the session wrote
/// (never by its name) and stays held until CloseReportFiles.
void ShowReportFiles(AnalysisSession& s);

#endif  // REPORT_REPORT_SHOW_H_

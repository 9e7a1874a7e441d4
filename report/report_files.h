// The nine report files: created and headed, flushed, listed at the end and closed.
#ifndef REPORT_REPORT_FILES_H_
#define REPORT_REPORT_FILES_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "session/session_state.h"

/// The name of report file |n|: REPORTPREFIX, the digit n and ".OUT".
std::string ReportFileName(const AnalysisSession& s, int n);

/// The name of the result file |file|: REPORTPREFIX + "G.SVG" (the
/// picture file), "F.SVG" (the readings and fitted lines, the second
/// picture of --svg), "R.HTML" (the HTML report) or "R.JSON" (the JSON
/// results).
std::string ResultFileName(const AnalysisSession& s, ResultFile file);

/// Whether the option that adds |file| is on.
bool WantsResultFile(const AnalysisSession& s, ResultFile file);

/// REPORTHEADER for SNCHOICE, DATESTR, REPORTPREFIX and the time of day
/// |hour|:|minute|.
std::string ReportHeader(const AnalysisSession& s, int hour, int minute);

/// Creates report files 1..9 named REPORTPREFIX + n + ".OUT", and with
/// their options the result files, all or nothing (Files::CreateAll: held
/// until closed; the report files emptied when they exist, the others kept
/// as they are, each with its fresh file made and held, which the session
/// writes as it ends and which then takes the file's place), connects
/// s.report[n] to them and writes the header block to files 1-6, 9, 7 and the
/// console. A file that cannot be created (held by another
/// session, one of the input files, a link...) stops the session (exit
/// status 2) with "NAME: cannot create: REASON", and every file is left as
/// it was. A write that fails later stops the session with
/// "NAME: cannot write: REASON".
/// Reads REPORTPREFIX, SNCHOICE, DATESTR, PARTITLE, svg_option,
/// html_option, json_option; writes report_file, report_sink, report,
/// result_files, option_files, report_time.
void CreateReportFiles(AnalysisSession& s);

/// Writes the list of report files (file 8 left out) and after them the
/// picture file when one was written and the HTML report and JSON results
/// when they are open, the caret under the analysis letter
/// with its meaning, and the support-contact lines.
/// Reads REPORTPREFIX, SNCHOICE, graph_file, option_files, html_option,
/// json_option.
void ListReportFiles(AnalysisSession& s);

/// Hands what was written to the open report files on to disk, so that the
/// files are complete whenever the program waits for the user. A file that
/// cannot be written stops the session (exit status 2).
void FlushReportFiles(AnalysisSession& s);

/// Ends the writing of report file |n| when it is open: what was written
/// goes to the file, and whatever is still written to it is an error. The
/// file itself stays open, and held, until CloseReportFiles.
void EndReportFile(AnalysisSession& s, int n);

/// Closes every report file still open, so that what was written is on
/// disk. A file that cannot be flushed stops the session (exit status 2);
/// the others are closed all the same.
void CloseReportFiles(AnalysisSession& s);

#endif  // REPORT_REPORT_FILES_H_

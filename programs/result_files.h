// The files the options add: the picture file, the HTML report and the JSON
// results, written when the session ends, whichever way it ends, each under
// a fresh name that takes the place of its own only when it is whole. The
// order of their steps, and the status they say, are the session end's.
#ifndef PROGRAMS_RESULT_FILES_H_
#define PROGRAMS_RESULT_FILES_H_

#include <string>

#include "session/session_state.h"

/// With --svg, once the optimum is known and the picture file is held:
/// names it in graph_file, to be written when the session ends. Reads
/// option_files, svg_option, results; writes graph_file.
void ChooseResponseGraphFile(AnalysisSession& s);

/// Writes each picture of the options (they say no status) into its fresh
/// file when the session has what it shows (the main-effects plot with
/// graph_file, the readings' picture once the runs are in), and gives it
/// its place; an unwritten one leaves its earlier file. Reads option_files,
/// the options, results, graph_file; writes result_files, stop.
void WritePictures(AnalysisSession& s, std::string* failure);

/// Writes |file| (ResultFile::kHtml or kJson, when its option is on) whole
/// into the fresh file made with the report files, from the results as they
/// stand: the page reads the reports back through the report files, which
/// must still be open. A file that cannot be written leaves its earlier
/// file and no fresh one, sets |*failure| to "NAME: cannot write: REASON"
/// (the first such) and stops the session by that error when nothing
/// stopped it before. Reads option_files, the options, results,
/// report_file; writes result_files, stop.
void WriteResultFile(AnalysisSession& s, ResultFile file, std::string* failure);

/// Leaves the earlier file of |file| in its place: the fresh one is removed.
void DropResultFile(AnalysisSession& s, ResultFile file);

/// Gives the fresh file of |file|, when it is written, the file's name in
/// place of the earlier file, and lets go of both either way; a failure as
/// for WriteResultFile.
void PlaceResultFile(AnalysisSession& s, ResultFile file, std::string* failure);

/// Lets go of every result file: a fresh file that has not taken its place
/// is removed, and the earlier file stays.
void ReleaseResultFiles(AnalysisSession& s);

#endif  // PROGRAMS_RESULT_FILES_H_

// The end of a session, whichever way it ends: the files flushed, the exit
// status fixed once, each result file written once, the files closed and
// put in their places, and the stop's report written.
#ifndef PROGRAMS_SESSION_END_H_
#define PROGRAMS_SESSION_END_H_

#include <new>
#include <string_view>

#include "session/session_state.h"

/// The line that ends a session out of memory, with its line end: written
/// as it stands, it needs no memory of its own; and the line alone.
inline constexpr std::string_view kOutOfMemoryLine = "OUT OF MEMORY: THE SESSION CANNOT GO ON\n";
inline constexpr std::string_view kOutOfMemory =
    kOutOfMemoryLine.substr(0, kOutOfMemoryLine.size() - 1);

/// Runs |work|; false when it ran out of memory, which is caught here and
/// nowhere else, so that the caller ends the session in order all the same.
template <typename Work>
bool WithinMemory(Work&& work) {
  try {
    work();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

/// Ends the session |s| once its stages have run or one stopped it, and
/// returns its exit status. In order: the console and the report files are
/// flushed; the pictures are written and placed; the HTML report is written
/// while the reports it copies are still open; the report files are closed;
/// then the exit status is fixed, once, by one rule: 128 + a signal that has
/// come by then, 2 after a file that could not be written or memory that ran
/// out, else the stop's status (1 for a worded stop or the verdict, 2 for an
/// error) or 0. A signal that comes later comes after the session's end.
/// The page is kept only when it says that status (else its earlier file
/// stays), and takes its place; the JSON results are written once, saying
/// the status, and take theirs last. A file that cannot be written or
/// placed keeps its earlier file, ends with its line and makes the status 2,
/// unless a signal's; the JSON, written after the page is placed, says so.
/// Every result file is let go, and the stop's report and the first
/// failure's line go to the console and standard error. |last_stage| names
/// the stage in which a signal that came after every stage ended the
/// session.
int FinishSession(AnalysisSession& s, std::string_view last_stage);

#endif  // PROGRAMS_SESSION_END_H_

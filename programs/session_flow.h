// The session: its stages in their fixed order, run one after another on
// the one AnalysisSession, and the way the session ends.
#ifndef PROGRAMS_SESSION_FLOW_H_
#define PROGRAMS_SESSION_FLOW_H_

#include <span>
#include <string_view>

#include "session/session_state.h"
#include "text/stop_state.h"

/// Which stops of a stage still leave its results to keep.
enum class KeepAfter {
  kNoStop,   ///< only a stage that ran to its end
  kVerdict,  ///< also a stage the verdict stopped, which has every value of it
  kAnyStop,  ///< whatever stopped the stage
};

/// One stage of the session.
struct Stage {
  const char* name;
  void (*run)(AnalysisSession& s);
  /// Keeps what the stage found in the session's results, once it has run
  /// (null for a stage whose results are kept elsewhere or not at all).
  void (*record)(AnalysisSession& s) = nullptr;
  /// The stops after which record is still called.
  KeepAfter keep = KeepAfter::kNoStop;
};

/// The stages in session order.
std::span<const Stage> SessionStages();

/// Runs the stages on |s| (reset for its program) in order, keeping their
/// results and the comparisons of settings when an option asks for them,
/// up to and including the stage named |last_stage| (all when null),
/// stopping at the first stop; running out of memory in a stage stops the
/// session by that error. Then ends the session (FinishSession, with what
/// it found up to its stop) and returns the exit status fixed there.
int RunSession(AnalysisSession& s, const char* last_stage = nullptr);

/// The line that holds a console window which closes with the program.
inline constexpr char kCloseWindowLine[] = " PRESS A KEY TO CLOSE THIS WINDOW";

/// After a session on a console window that closes with the program
/// (|window_closes_with_program|, a double click on Windows): writes
/// kCloseWindowLine and waits for a key, so that the session's last lines,
/// an error report among them, can be read. Nothing is written when the
/// window is another program's too, when a signal ended the session (Ctrl-C,
/// a closed window) or when the console cannot be written.
void HoldClosingWindow(bool window_closes_with_program);

// The stages the driver owns, exposed for tests.

/// Clears the console, takes DATESTR, writes the banner and asks the
/// graphics question. Writes DATESTR, NOGRAPH.
void StartSession(AnalysisSession& s);
/// The analysis choice. Writes SNCHOICE.
void AskAnalysisChoice(AnalysisSession& s);
/// REPORTPREFIX, then the report files created and headed.
void OpenReportFiles(AnalysisSession& s);
/// Table 4.1 and the heads of Tables 4.2 to 4.6 and 4.9; FLABEL.
void WriteTableHeads(AnalysisSession& s);
/// With --svg the picture file, whatever the graph answer; then the
/// response graph on the screen, when one was asked for.
void ShowResponseGraph(AnalysisSession& s);
/// The list of report files, the closing line and the key wait.
void EndSession(AnalysisSession& s);

#endif  // PROGRAMS_SESSION_FLOW_H_

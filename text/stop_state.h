// The stop of a session, shared by the stages, the line builder and the
// driver that ends the session, and the exit statuses it ends with.
#ifndef TEXT_STOP_STATE_H_
#define TEXT_STOP_STATE_H_

#include <string>
#include <utility>

/// Exit statuses of the programs.
enum ExitStatus {
  kExitNormal = 0,    ///< the session ended normally
  kExitFatal = 1,     ///< a fatal stop with its message lines (additivity included)
  kExitError = 2,     ///< an unreadable file, degenerate data, end of input
  kExitSignal = 128,  ///< plus the signal number
};

/// What stopped a session.
enum class StopKind {
  kRunning,  ///< not stopped
  kError,    ///< an error with its one-line report (kExitError)
  kWorded,   ///< a fatal stop worded on the console (kExitFatal)
  kVerdict,  ///< the additivity verdict's failure, worded (kExitFatal)
  kSignal,   ///< a signal (kExitSignal + its number)
};

/// The stop of a session: set once, by the first fatal stop, error or
/// signal; every later stop is ignored.
struct StopState {
  StopKind kind = StopKind::kRunning;
  int status = -1;      ///< exit status once stopped, -1 while running
  std::string message;  ///< the one-line report the driver writes, or empty
  /// The message lines of a worded stop, each ended by LF: already on the
  /// console, they are repeated on standard error when the session ends.
  std::string lines;
  /// The stage the session stopped in, set by the driver once the stage
  /// has run; empty while running and for a stop after the last stage.
  std::string stage;

  bool stopped() const { return kind != StopKind::kRunning; }
  /// An error: the driver writes |report| when the session ends.
  void StopByError(std::string report) { Stop(StopKind::kError, kExitError, std::move(report)); }
  /// A fatal stop whose |worded_lines| are already on the console.
  void StopByLines(std::string worded_lines) {
    Stop(StopKind::kWorded, kExitFatal, {}, std::move(worded_lines));
  }
  /// The verdict's failure of additivity, its |worded_lines| on the console.
  void StopByVerdict(std::string worded_lines) {
    Stop(StopKind::kVerdict, kExitFatal, {}, std::move(worded_lines));
  }
  /// |ok|, after stopping by the error |report| where |ok| is false: for a
  /// reader that returns false and fills |report|.
  bool ErrorUnless(bool ok, const std::string& report) {
    if (!ok) StopByError(report);
    return ok;
  }
  /// Signal number |signal| (from 1).
  void StopBySignal(int signal) { Stop(StopKind::kSignal, kExitSignal + signal, {}); }

 private:
  void Stop(StopKind stop_kind, int exit_status, std::string report,
            std::string worded_lines = {}) {
    if (stopped()) return;
    kind = stop_kind;
    status = exit_status;
    message = std::move(report);
    lines = std::move(worded_lines);
  }
};

#endif  // TEXT_STOP_STATE_H_

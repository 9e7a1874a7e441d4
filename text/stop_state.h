// The stop of a session, shared by the stages, the line builder and the
// driver that ends the session.
#ifndef TEXT_STOP_STATE_H_
#define TEXT_STOP_STATE_H_

#include <string>
#include <utility>

/// The stop of a session: set once, by the first fatal stop, error or
/// signal; every later stop is ignored.
struct StopState {
  int status = -1;      ///< exit status once stopped, -1 while running
  std::string message;  ///< the one-line report the driver writes, or empty
  /// The message lines of a worded stop, each ended by LF: already on the
  /// console, they are repeated on standard error when the session ends.
  std::string lines;

  bool stopped() const { return status >= 0; }
  void Stop(int exit_status, std::string report, std::string worded_lines = {}) {
    if (stopped()) return;
    status = exit_status;
    message = std::move(report);
    lines = std::move(worded_lines);
  }
};

#endif  // TEXT_STOP_STATE_H_

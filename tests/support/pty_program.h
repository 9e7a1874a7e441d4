// Test-only: a real program run on the slave side of a new pseudo-terminal
// (forkpty), which is its controlling terminal and all three standard
// streams; the test plays the user on the master side.
#ifndef TESTS_SUPPORT_PTY_PROGRAM_H_
#define TESTS_SUPPORT_PTY_PROGRAM_H_

#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <functional>
#include <string>

class PtyProgram {
 public:
  /// Starts |binary| without arguments in |folder| on an 80 by 25 terminal.
  /// The program and every body below see TERM=xterm and LC_ALL=C.UTF-8
  /// (braille, whatever the tests run under) unless they change them.
  PtyProgram(const std::string& binary, const std::string& folder);
  /// Runs |body| in a forked child on a terminal of |rows| by |columns|,
  /// which then ends with _exit(body()). Standard error goes to |stderr_fd|
  /// when it is given.
  explicit PtyProgram(const std::function<int()>& body, int stderr_fd = -1, int rows = 25,
                      int columns = 80);
  /// Kills the program when it is still running.
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  /// Everything the program wrote to the terminal so far, with the
  /// terminal's own echo of what was typed.
  const std::string& output() const { return output_; }

  /// Reads until the output holds |needle| after position |from|; false when
  /// it does not come within |millis|.
  bool ReadUntil(const std::string& needle, int millis = 10000, std::size_t from = 0);
  /// Waits until the terminal is in canonical mode (or not); no output tells
  /// when a key wait has changed the mode, so the mode itself is polled.
  bool WaitForCanonical(bool canonical, int millis = 10000);
  /// The terminal's current mode.
  bool Mode(termios* mode) const;
  /// Types |keys| on the terminal.
  void Type(const std::string& keys);
  /// Types Ctrl-S, the terminal's stop key, and waits until the terminal
  /// takes no more output from the program; false when that does not
  /// happen within |millis|.
  bool StopOutput(int millis = 10000);
  /// Gives the terminal a new size, as a terminal window does: the size,
  /// then SIGWINCH to the program.
  void Resize(int rows, int columns);
  /// Reads the rest of the output and returns the exit status: 1000 + n when
  /// signal n ended the process, -1 (the program is killed) when it has not
  /// ended within |millis|.
  int Finish(int millis = 10000);

 private:
  // Reads what is there within |millis|; false at the end of the output or
  // on timeout.
  bool ReadSome(int millis);

  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::string output_;
};

/// True when the two terminal modes are the same in every flag and control
/// character.
bool SameTerminalMode(const termios& a, const termios& b);

#endif  // TESTS_SUPPORT_PTY_PROGRAM_H_

// Test-only: runs a real program, or a piece of the test itself, in a child
// process with a time limit, so that a hang shows as a failure instead of
// stopping the test binary.
#ifndef TESTS_SUPPORT_PROGRAM_RUNNER_H_
#define TESTS_SUPPORT_PROGRAM_RUNNER_H_

#include <functional>
#include <string>

/// How a child process ended.
struct ChildRun {
  /// The exit status; 1000 + n when signal n ended the process (a crash, not
  /// the program's own 128 + n); -1 when it was killed at the time limit.
  int status = -1;
  bool timed_out = false;
  std::string out;       ///< everything written to standard output
  std::string err;       ///< everything written to standard error
  long long millis = 0;  ///< time from start to end
  /// The child's peak memory (its largest resident set), KiB; 0 where the
  /// system does not tell it (Windows).
  long peak_kib = 0;
};

/// Runs |binary| without arguments in |folder|, standard input reading
/// |input| and then its end (a file, not a terminal), standard output and
/// error captured. After |timeout_millis| the child is killed. With
/// |as_nobody|, a child of root first becomes the user and group 65534, for
/// whom file permissions hold (status 93 when that fails). The program runs
/// with LC_ALL=C.UTF-8. |in_child|, when given, runs in the child just before
/// the program starts, its standard streams in place: it may change them,
/// the environment or limits.
ChildRun RunRealProgram(const std::string& binary, const std::string& folder,
                        const std::string& input, int timeout_millis = 10000,
                        bool as_nobody = false, const std::function<void()>& in_child = {});

/// Sets the environment variable |name| to |value| in this process, and so
/// in every child started after.
void SetChildEnvironment(const std::string& name, const std::string& value);

/// POSIX only: runs |body| in a forked child of the test process; what it
/// returns is handed back in |out|. After |timeout_millis| the child is killed (status
/// -1, timed_out). The child shares nothing with the test afterwards: a
/// failing check inside |body| is not seen, so |body| reports through its
/// result.
ChildRun RunInChild(const std::function<std::string()>& body, int timeout_millis = 10000);

#endif  // TESTS_SUPPORT_PROGRAM_RUNNER_H_

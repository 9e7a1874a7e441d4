// The real services of the machine: the terminal or pipes of the standard
// streams, the system clock, the files of a directory.
#ifndef PLATFORM_REAL_PLATFORM_H_
#define PLATFORM_REAL_PLATFORM_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

/// The standard streams by number, as the calls below take them (0, 1 and 2
/// on every system).
constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

/// The console on the file descriptors |in_fd| and |out_fd|; each is treated
/// as a terminal when isatty says so. WriteError writes to |err_fd| when it
/// is given and is not the same file as |out_fd|. While it lives:
/// - SIGINT, SIGTERM, SIGHUP and SIGQUIT only record their number (the first one
///   wins): a wait for input that is pending or under way returns kSignal and
///   PendingSignal reports the number; output that is still buffered, or a
///   write stalled after part of it, is dropped. One that was ignored when
///   the console was made (nohup) stays ignored.
/// - SIGPIPE is ignored: output to a closed or broken stream is dropped
///   quietly. Any other failed write drops the output and is reported by
///   OutputFailure. SIGXFSZ is ignored, so that a file-size limit fails a
///   write with EFBIG instead of ending the program.
/// - The terminal mode changed by Pause and ShowPicture is restored before
///   they return, by the destructor, at exit, and before a crash signal
///   (SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL) ends the process;
///   a suspend (SIGTSTP, Ctrl-Z) during a key wait restores it while the
///   program is stopped and takes the wait up again when it is continued.
/// - On Windows each standard stream is the process's console (where
///   GetConsoleMode succeeds) or a pipe or file: the console mode is
///   restored on every way out, and Ctrl-C and Ctrl-Break count as SIGINT
///   (2), closing the window as SIGHUP (1), logoff and shutdown as SIGTERM
///   (15), so that a session ends with the same statuses as on POSIX.
/// The destructor puts the previous signal dispositions back. Only one
/// console may live at a time.
std::unique_ptr<Console> NewStreamConsole(int in_fd, int out_fd, int err_fd = -1);

/// True when the console window was made for this program alone and closes
/// with it, so that its last lines would vanish unread: on Windows, a
/// program started by a double click (no other process on its console, and
/// standard input and output both that console). False from a Command
/// Prompt, PowerShell or a pipe, and on POSIX, whose terminals outlive the
/// programs run in them.
bool ConsoleClosesWithProgram();

/// The folder of the installed sample experiments, found from the program's
/// own location: on POSIX the folder the installation puts them in,
/// relative to the program's folder (so that an installation under any
/// prefix names its own), or the configured folder when the program runs
/// from elsewhere (a build tree); on Windows the program's own folder, where
/// the ZIP holds them.
std::string InstalledSamplesFolder();

/// The part of the --help text of the program |name| that tells where the
/// samples and the manual are and how to run a session on the samples, with
/// the answers in a file (|nominal| and |end| the last two answers), in the
/// way of the system's own shell and installation. On POSIX a program run
/// from its build tree (the folder of CMake's cache) names the source tree's
/// samples, itself by its path and its manual page in the build tree.
std::string SamplesHelp(const std::string& name, const std::string& nominal,
                        const std::string& end);

/// The system clock, in local time.
std::unique_ptr<Clock> NewSystemClock();

/// The files of |directory| ("." for the current directory). Error texts are
/// reasons only ("Permission denied"); the caller names the file.
std::unique_ptr<Files> NewDirectoryFiles(std::string directory);

/// Writes all of |bytes| to the file descriptor |fd| (standard output or
/// standard error outside a session). SIGPIPE is ignored from then on, so a
/// closed or broken stream never ends the program. Returns false when the
/// bytes could not all be written.
bool WriteToStream(int fd, std::string_view bytes);

/// Writes the error line |line| (ended by LF) outside a session to standard
/// output and, when standard error is another file, to standard error too.
void WriteErrorLine(std::string_view line);

/// Ends the process by |signal| with its default action, as a shell expects
/// of a program that a signal interrupted; the terminal and the files must
/// be in order by now. Returns should the process live on, as it does where
/// the system has no such action (Windows): the caller then ends it with the
/// status a shell shows for the signal.
void EndBySignal(int signal);

/// Hands all of |bytes| to |write_some|, a first part at a time: it writes
/// a first part of the bytes it is given and returns how many went, 0 when
/// the write failed. Returns false at the first write that fails.
template <typename WriteSome>
bool WriteEach(std::string_view bytes, WriteSome&& write_some) {
  while (!bytes.empty()) {
    const std::size_t n = write_some(bytes);
    if (n == 0) return false;
    bytes.remove_prefix(n);
  }
  return true;
}

/// Writes all of |bytes| to |fd|, going on after EINTR and partial writes.
/// Returns false and sets |*error| to the errno of the failure (ENOSPC for
/// a write that made no progress).
bool WriteAll(int fd, std::string_view bytes, int* error);

#ifdef _WIN32
/// The errno whose words the POSIX build gives for the Windows error code
/// |error| (a DWORD), so that an error line reads the same on both systems;
/// 0 for a code that has no such words (the system's own then tell it).
int PosixErrorOf(unsigned long error);

/// The errno of a write to a stream (a pipe, a file, the console) that
/// failed with the Windows error code |error|: ENOSPC for a full disk,
/// EPIPE for a pipe whose reader has gone, EIO for any other failure.
int StreamErrorOf(unsigned long error);
#endif

/// Opens /dev/null on each of standard input, output and error that is
/// closed, so that no file opened later takes its place: console text never
/// lands in a report file, and a closed input reads as its end. On POSIX a
/// closed output is opened for reading only, so that every write fails as
/// on the closed stream.
void OpenMissingStandardStreams();

/// The length in bytes of the first key in |bytes|, as a terminal sends it:
/// an escape sequence (ESC [ ... final byte, ESC O x), a UTF-8 character, or
/// one byte. When |bytes| holds only the start of a longer key, returns a
/// length beyond bytes.size() (the bytes still missing may follow); 0 for
/// no bytes. Exposed for tests.
std::size_t KeyLength(std::string_view bytes);

#endif  // PLATFORM_REAL_PLATFORM_H_

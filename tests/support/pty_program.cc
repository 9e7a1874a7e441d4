// Test-only: a real program on a pseudo-terminal.
#include "tests/support/pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace {

using SteadyClock = std::chrono::steady_clock;

long long MillisSince(SteadyClock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
}

}  // namespace

PtyProgram::PtyProgram(const std::string& binary, const std::string& folder) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  // forkpty also makes the terminal the child's controlling one and its streams 0 to 2, so this
  // child needs none of the steps that the other constructor takes by hand.
  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    ::setenv("TERM", "xterm", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    // _exit skips the exit handlers and the unwritten stream buffers that the child has copied
    // from the test process.
    if (::chdir(folder.c_str()) != 0) ::_exit(91);
    ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    ::_exit(92);
  }
}

PtyProgram::PtyProgram(const std::function<int()>& body, int stderr_fd, int rows, int columns) {
  // O_NOCTTY keeps the test process from getting this terminal as its own controlling one.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
  // The size is set before the fork, so that |body| finds it in place from its start.
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(master_, TIOCSWINSZ, &size);
  const std::string slave_name = ::ptsname(master_);
  pid_ = ::fork();
  if (pid_ != 0) return;
  ::setsid();
  // setsid has made the child a session leader without a terminal, which TIOCSCTTY requires.
  const int slave = ::open(slave_name.c_str(), O_RDWR);
  if (slave < 0 || ::ioctl(slave, TIOCSCTTY, 0) != 0) ::_exit(90);
  ::dup2(slave, 0);
  ::dup2(slave, 1);
  ::dup2(stderr_fd >= 0 ? stderr_fd : slave, 2);
  // The streams are copies by now; a descriptor from 0 to 2 is itself a stream and has to stay
  // open.
  if (slave > 2) ::close(slave);
  if (stderr_fd > 2) ::close(stderr_fd);
  ::close(master_);
  ::setenv("TERM", "xterm", 1);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  ::_exit(body());
}

PtyProgram::~PtyProgram() {
  // Once Finish has reaped the child, its number may belong to another process. A failed fork
  // leaves -1, which kill would take as every process it may signal.
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
}

bool PtyProgram::ReadSome(int millis) {
  pollfd fd = {master_, POLLIN, 0};
  // False stands for a quiet terminal as well as for the end of the output; callers treat both
  // alike.
  if (::poll(&fd, 1, millis) <= 0) return false;
  char buffer[4096];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;  // EIO once the slave side has closed
  output_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

bool PtyProgram::ReadUntil(const std::string& needle, int millis, std::size_t from) {
  const SteadyClock::time_point start = SteadyClock::now();
  // Searches everything from |from| on again after each read, because the text may arrive split
  // over two reads. Text already collected is found even with a limit of 0.
  while (output_.find(needle, from) == std::string::npos) {
    const long long left = millis - MillisSince(start);
    if (left <= 0 || !ReadSome(static_cast<int>(left))) return false;
  }
  return true;
}

bool PtyProgram::WaitForCanonical(bool canonical, int millis) {
  const SteadyClock::time_point start = SteadyClock::now();
  // Checked at least once, even with a limit of 0.
  do {
    termios mode{};
    if (!Mode(&mode)) return false;
    if (((mode.c_lflag & ICANON) != 0) == canonical) return true;
    ::sched_yield();
  } while (MillisSince(start) < millis);
  return false;
}

// On Linux the master side reports the settings that the program made on its own side.
bool PtyProgram::Mode(termios* mode) const { return ::tcgetattr(master_, mode) == 0; }

void PtyProgram::Type(const std::string& keys) {
  std::size_t done = 0;
  while (done < keys.size()) {
    const ssize_t n = ::write(master_, keys.data() + done, keys.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

bool PtyProgram::StopOutput(int millis) {
  const char* slave = ::ptsname(master_);
  if (slave == nullptr) return false;
  // Copied, because ptsname returns a static buffer that a later call may overwrite.
  const std::string name = slave;
  // 0x13 is Ctrl-S, which stops the output while IXON is set in the terminal mode.
  Type("\x13");
  const SteadyClock::time_point start = SteadyClock::now();
  do {
    // The terminal side opened for a moment only: held open, it would keep
    // the end of the output from showing once the program has ended.
    const int fd = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    pollfd room = {fd, POLLOUT, 0};
    const int ready = ::poll(&room, 1, 0);
    ::close(fd);
    // A poll result of 0 means that a write would have to wait, so the stop has taken hold.
    if (ready == 0) return true;
    ::sched_yield();
  } while (MillisSince(start) < millis);
  return false;
}

void PtyProgram::Resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(master_, TIOCSWINSZ, &size);
  ::kill(pid_, SIGWINCH);
}

int PtyProgram::Finish(int millis) {
  const SteadyClock::time_point start = SteadyClock::now();
  // The output is drained before the wait, since a program with much left to write would block on
  // a full terminal and not end.
  while (true) {
    const long long left = millis - MillisSince(start);
    if (left <= 0 || !ReadSome(static_cast<int>(left))) break;
  }
  // Both loops share one limit, and WNOHANG keeps the wait within it. If draining has used up the
  // time, the result is -1 and the child is left to the destructor.
  while (MillisSince(start) < millis) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      reaped_ = true;
      // An exit with 3 gives 3 and an end by signal 11 gives 1011, outside the range 0 to 255 of
      // exit statuses.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }
    ::sched_yield();
  }
  return -1;
}

bool SameTerminalMode(const termios& a, const termios& b) {
  // Compared field by field, so that padding bytes in the structure play no part.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

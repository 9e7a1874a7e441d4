// The console on the standard streams of a POSIX system: a terminal or a
// pipe on each side, the key waits, and the signals that end a session.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>
#include <vector>

#include "platform/real_platform.h"

namespace {

// The state a signal handler or an exit path may need. A handler can reach
// nothing else, so these few values live here rather than in the console;
// they are written only while no handler can read them inconsistently (the
// flags are raised after the values they guard are in place).
volatile std::sig_atomic_t g_signal = 0;      // first SIGINT/SIGTERM/SIGHUP, or 0
volatile std::sig_atomic_t g_wake_fd = -1;    // write end of the wake-up pipe
volatile std::sig_atomic_t g_raw_active = 0;  // the terminal is in Pause's mode
volatile std::sig_atomic_t g_alt_screen = 0;  // the picture's screen is shown
int g_mode_fd = -1;                           // the terminal whose mode was changed
termios g_saved_mode;                         // its mode before the change
termios g_raw_mode;                           // Pause's mode, put back after a suspend
int g_screen_fd = -1;                         // the terminal showing the picture
const char* g_screen_bytes = nullptr;         // the picture, drawn again after a suspend
std::size_t g_screen_size = 0;
bool g_console_live = false;
bool g_exit_hook_registered = false;

constexpr char kLeaveAltScreen[] = "\x1b[?1049l";
constexpr char kClearScreen[] = "\x1b[H\x1b[2J";
constexpr int kRecordedSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCrashSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGQUIT};
// Answers are short lines: a small chunk, since every byte of it is
// touched when it is made.
constexpr std::size_t kReadChunk = 4 * 1024;
constexpr int kKeyRestMillis = 25;  // wait for the rest of a key's bytes
constexpr std::size_t kMaxKeyBytes = 32;

// Puts the terminal back as the program found it; only async-signal-safe
// calls, as it also runs from a crash handler.
void RestoreTerminalNow() {
  if (g_alt_screen != 0) {
    g_alt_screen = 0;
    const ssize_t ignored = ::write(g_screen_fd, kLeaveAltScreen, sizeof kLeaveAltScreen - 1);
    (void)ignored;
  }
  if (g_raw_active != 0) {
    g_raw_active = 0;
    ::tcsetattr(g_mode_fd, TCSANOW, &g_saved_mode);
  }
}

extern "C" void RecordSignal(int number) {
  const int saved_errno = errno;
  if (g_signal == 0) g_signal = number;
  if (g_wake_fd >= 0) {
    const char byte = 0;
    const ssize_t ignored = ::write(g_wake_fd, &byte, 1);
    (void)ignored;
  }
  errno = saved_errno;
}

// Installed with SA_RESETHAND: the signal's own action follows at once.
extern "C" void RestoreTerminalAndDie(int number) {
  RestoreTerminalNow();
  ::raise(number);
}

extern "C" void RestoreTerminalAtExit() { RestoreTerminalNow(); }

// Ctrl-Z during a key wait: the shell gets its terminal back as it was, and
// the wait goes on in its own mode (the picture drawn again) once the
// program is continued.
extern "C" void SuspendWithTerminalRestored(int number) {
  const int saved_errno = errno;
  const bool was_raw = g_raw_active != 0;
  const bool was_shown = g_alt_screen != 0;
  RestoreTerminalNow();
  struct sigaction stop {};
  struct sigaction ours {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  ::sigaction(number, &stop, &ours);
  sigset_t suspend;
  sigset_t previous;
  sigemptyset(&suspend);
  sigaddset(&suspend, number);
  ::sigprocmask(SIG_UNBLOCK, &suspend, &previous);
  ::raise(number);  // stops here until SIGCONT
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  ::sigaction(number, &ours, nullptr);
  if (was_shown) {
    const ssize_t ignored = ::write(g_screen_fd, g_screen_bytes, g_screen_size);
    (void)ignored;
    g_alt_screen = 1;
  }
  if (was_raw) {
    ::tcsetattr(g_mode_fd, TCSANOW, &g_raw_mode);
    g_raw_active = 1;
  }
  errno = saved_errno;
}

// Holds back Ctrl-Z while the terminal state and the flags that describe it
// change together.
class SuspendBlock {
 public:
  SuspendBlock() {
    sigset_t suspend;
    sigemptyset(&suspend);
    sigaddset(&suspend, SIGTSTP);
    ::sigprocmask(SIG_BLOCK, &suspend, &previous_);
  }
  ~SuspendBlock() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SuspendBlock(const SuspendBlock&) = delete;
  SuspendBlock& operator=(const SuspendBlock&) = delete;

 private:
  sigset_t previous_;
};

long long MonotonicMillis() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

enum class Ready { kInput, kSignal, kTimeout };

// The output gathers in a buffer of this size, which it never outgrows.
constexpr std::size_t kOutputBufferSize = 1 << 14;

class StreamConsole : public Console {
 public:
  StreamConsole(int in_fd, int out_fd);
  ~StreamConsole() override;

  void Write(std::string_view bytes) override;
  void Clear() override {
    if (out_tty_) Write(kClearScreen);
  }
  void Bell() override { Write("\a"); }
  InputResult ReadLine(std::string* line) override;
  InputResult Pause(int seconds) override;
  InputResult ShowPicture(const std::vector<std::string>& rows) override;
  int PendingSignal() const override { return g_signal; }

 private:
  // Waits until |fd| is ready for |events| or a signal arrives; a
  // |deadline| (monotonic milliseconds) below 0 means no limit.
  Ready Wait(int fd, short events, long long deadline);
  // Reads the next chunk of answer text into chunk_.
  InputResult Fill();
  // In Pause's mode: waits for one key and consumes all of its bytes.
  InputResult WaitForKey(int seconds);
  // Hands the buffered output to the stream.
  void FlushOutput();

  int in_fd_;
  int out_fd_;
  bool in_tty_;
  bool out_tty_;
  bool output_dropped_ = false;  // the output stream failed or stalled
  // Output waits here until the program waits for the user, or the buffer
  // fills, or the console ends: a large session writes thousands of lines.
  std::string output_;
  bool at_end_ = false;      // standard input has ended
  std::vector<char> chunk_;  // answer text read but not yet consumed
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  int wake_read_fd_ = -1;
  struct sigaction old_recorded_[std::size(kRecordedSignals)];
  struct sigaction old_crash_[std::size(kCrashSignals)];
  bool crash_installed_[std::size(kCrashSignals)] = {};
  struct sigaction old_pipe_;
  struct sigaction old_suspend_;
  bool suspend_installed_ = false;
};

StreamConsole::StreamConsole(int in_fd, int out_fd)
    : in_fd_(in_fd),
      out_fd_(out_fd),
      in_tty_(::isatty(in_fd) == 1),
      out_tty_(::isatty(out_fd) == 1),
      chunk_(kReadChunk) {
  assert(!g_console_live);
  g_console_live = true;
  g_signal = 0;
  int wake[2] = {-1, -1};
  if (::pipe(wake) == 0) {
    for (int& fd : wake) {
      // Above the standard streams, even when one of them was closed.
      const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
      ::close(fd);
      fd = moved;
      if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    wake_read_fd_ = wake[0];
    g_wake_fd = wake[1];
  }

  // Without SA_RESTART, so that a signal also ends a blocked read or write.
  // A signal ignored from the start (nohup, a background job) stays
  // ignored.
  struct sigaction record {};
  record.sa_handler = RecordSignal;
  sigemptyset(&record.sa_mask);
  record.sa_flags = 0;
  for (std::size_t i = 0; i < std::size(kRecordedSignals); ++i) {
    ::sigaction(kRecordedSignals[i], nullptr, &old_recorded_[i]);
    if (old_recorded_[i].sa_handler != SIG_IGN) {
      ::sigaction(kRecordedSignals[i], &record, nullptr);
    }
  }

  // A handler already in place (a sanitizer's, a debugger's) is left alone.
  struct sigaction crash {};
  crash.sa_handler = RestoreTerminalAndDie;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    struct sigaction current {};
    if (::sigaction(kCrashSignals[i], nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
        (current.sa_flags & SA_SIGINFO) == 0) {
      old_crash_[i] = current;
      crash_installed_[i] = ::sigaction(kCrashSignals[i], &crash, nullptr) == 0;
    }
  }

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &old_pipe_);

  struct sigaction suspend {};
  suspend.sa_handler = SuspendWithTerminalRestored;
  sigemptyset(&suspend.sa_mask);
  suspend.sa_flags = 0;
  if (::sigaction(SIGTSTP, nullptr, &old_suspend_) == 0 && old_suspend_.sa_handler == SIG_DFL) {
    suspend_installed_ = ::sigaction(SIGTSTP, &suspend, nullptr) == 0;
  }

  if (!g_exit_hook_registered) {
    g_exit_hook_registered = std::atexit(RestoreTerminalAtExit) == 0;
  }
}

StreamConsole::~StreamConsole() {
  FlushOutput();
  RestoreTerminalNow();
  for (std::size_t i = 0; i < std::size(kRecordedSignals); ++i) {
    ::sigaction(kRecordedSignals[i], &old_recorded_[i], nullptr);
  }
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    if (crash_installed_[i]) ::sigaction(kCrashSignals[i], &old_crash_[i], nullptr);
  }
  ::sigaction(SIGPIPE, &old_pipe_, nullptr);
  if (suspend_installed_) ::sigaction(SIGTSTP, &old_suspend_, nullptr);
  const int wake_write = g_wake_fd;
  g_wake_fd = -1;
  if (wake_write >= 0) ::close(wake_write);
  if (wake_read_fd_ >= 0) ::close(wake_read_fd_);
  g_console_live = false;
}

void StreamConsole::Write(std::string_view bytes) {
  if (output_dropped_) return;
  if (output_.size() + bytes.size() > kOutputBufferSize) FlushOutput();
  if (output_.capacity() < kOutputBufferSize) output_.reserve(kOutputBufferSize);
  output_.append(bytes);
  if (output_.size() >= kOutputBufferSize) FlushOutput();
}

void StreamConsole::FlushOutput() {
  std::string_view bytes = output_;
  while (!bytes.empty() && !output_dropped_) {
    const ssize_t n = ::write(out_fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      // Only a recorded signal interrupts a write, and only one that was
      // blocked: the console is stalled and the session is ending, so the
      // rest of the output is dropped rather than waited for.
      if (g_signal != 0) output_dropped_ = true;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (Wait(out_fd_, POLLOUT, -1) == Ready::kSignal) output_dropped_ = true;
    } else {
      // EPIPE, EIO, ENOSPC...: nobody reads the console any more.
      output_dropped_ = true;
    }
  }
  output_.clear();
}

Ready StreamConsole::Wait(int fd, short events, long long deadline) {
  while (true) {
    if (g_signal != 0) return Ready::kSignal;
    int timeout = -1;
    if (deadline >= 0) {
      const long long left = deadline - MonotonicMillis();
      if (left <= 0) return Ready::kTimeout;
      timeout = static_cast<int>(left < 1000000 ? left : 1000000);
    }
    pollfd fds[2] = {{fd, events, 0}, {wake_read_fd_, POLLIN, 0}};
    const int n = ::poll(fds, wake_read_fd_ >= 0 ? 2 : 1, timeout);
    if (g_signal != 0) return Ready::kSignal;
    if (n > 0 && fds[0].revents != 0) return Ready::kInput;
    if (n < 0 && errno != EINTR && errno != EAGAIN) return Ready::kInput;  // let the I/O report it
  }
}

InputResult StreamConsole::Fill() {
  while (true) {
    if (Wait(in_fd_, POLLIN, -1) == Ready::kSignal) return InputResult::kSignal;
    const ssize_t n = ::read(in_fd_, chunk_.data(), chunk_.size());
    if (n > 0) {
      begin_ = 0;
      end_ = static_cast<std::size_t>(n);
      return InputResult::kLine;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    // The end of the input, or a terminal that has gone away (EIO).
    at_end_ = true;
    return InputResult::kEnd;
  }
}

InputResult StreamConsole::ReadLine(std::string* line) {
  FlushOutput();
  line->clear();
  if (g_signal != 0) return InputResult::kSignal;
  bool any = false;
  while (true) {
    if (begin_ < end_) {
      any = true;
      const char* start = chunk_.data() + begin_;
      const std::size_t size = end_ - begin_;
      const void* lf = std::memchr(start, '\n', size);
      if (lf != nullptr) {
        const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
        line->append(start, length);
        begin_ += length + 1;
        break;
      }
      line->append(start, size);
      begin_ = end_;
    }
    if (at_end_) {
      if (!any) return InputResult::kEnd;
      break;  // a last line without its line end
    }
    const InputResult filled = Fill();
    if (filled == InputResult::kSignal) return filled;
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  if (!in_tty_) {
    Write(*line);
    Write("\n");
  }
  return InputResult::kLine;
}

InputResult StreamConsole::Pause(int seconds) {
  FlushOutput();
  if (g_signal != 0) return InputResult::kSignal;
  if (!in_tty_) return InputResult::kLine;
  if (begin_ < end_) {  // a key typed ahead with an answer
    ++begin_;
    return InputResult::kLine;
  }
  if (at_end_) return InputResult::kEnd;
  termios saved{};
  if (::tcgetattr(in_fd_, &saved) != 0) return InputResult::kLine;
  termios raw = saved;
  // ISIG stays on: Ctrl-C still interrupts the program rather than being a key.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  {
    SuspendBlock block;
    g_saved_mode = saved;
    g_raw_mode = raw;
    g_mode_fd = in_fd_;
    g_raw_active = 1;
    ::tcsetattr(in_fd_, TCSANOW, &raw);
  }
  const InputResult result = WaitForKey(seconds);
  SuspendBlock block;
  if (g_raw_active != 0) {
    g_raw_active = 0;
    ::tcsetattr(in_fd_, TCSANOW, &saved);
  }
  return result;
}

InputResult StreamConsole::WaitForKey(int seconds) {
  const long long deadline = seconds > 0 ? MonotonicMillis() + 1000LL * seconds : -1;
  std::string key;
  while (key.empty() || (KeyLength(key) > key.size() && key.size() < kMaxKeyBytes)) {
    // The first byte waits as long as the pause; the rest of a key only
    // as long as a terminal takes to send it.
    const long long until = key.empty() ? deadline : MonotonicMillis() + kKeyRestMillis;
    const Ready ready = Wait(in_fd_, POLLIN, until);
    if (ready == Ready::kSignal) return InputResult::kSignal;
    if (ready == Ready::kTimeout) return InputResult::kLine;
    // One byte at a time, so that keys typed after this one stay queued.
    char byte = 0;
    const ssize_t n = ::read(in_fd_, &byte, 1);
    if (n == 1) {
      key.push_back(byte);
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      continue;
    } else {
      at_end_ = true;
      return key.empty() ? InputResult::kEnd : InputResult::kLine;
    }
  }
  return InputResult::kLine;
}

InputResult StreamConsole::ShowPicture(const std::vector<std::string>& rows) {
  if (g_signal != 0) return InputResult::kSignal;
  if (!in_tty_ || !out_tty_) {
    for (const std::string& row : rows) {
      Write(row);
      Write("\n");
    }
    return InputResult::kLine;
  }
  // Each row is placed by cursor address, so the last row never scrolls
  // the screen.
  std::string screen = "\x1b[?1049h";
  screen += kClearScreen;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    screen += "\x1b[" + std::to_string(r + 1) + ";1H";
    screen += rows[r];
  }
  {
    SuspendBlock block;
    g_screen_fd = out_fd_;
    g_screen_bytes = screen.data();
    g_screen_size = screen.size();
    g_alt_screen = 1;
    Write(screen);
    FlushOutput();
  }
  const InputResult result = Pause(0);
  {
    SuspendBlock block;
    if (g_alt_screen != 0) {
      g_alt_screen = 0;
      Write(kLeaveAltScreen);
      FlushOutput();
    }
    g_screen_bytes = nullptr;
  }
  Clear();
  FlushOutput();
  return result;
}

}  // namespace

std::size_t KeyLength(std::string_view bytes) {
  if (bytes.empty()) return 0;
  const auto at = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char first = at(0);
  if (first == 0x1b) {
    if (bytes.size() < 2) return 2;
    if (at(1) == 'O') return 3;
    if (at(1) != '[') return 1;
    for (std::size_t i = 2; i < bytes.size(); ++i) {
      if (at(i) >= 0x40 && at(i) <= 0x7e) return i + 1;  // the final byte
      if (at(i) < 0x20 || at(i) > 0x3f) return i;        // not part of it
    }
    return bytes.size() + 1;
  }
  std::size_t length = 1;
  if (first >= 0xc2 && first <= 0xdf) {
    length = 2;
  } else if (first >= 0xe0 && first <= 0xef) {
    length = 3;
  } else if (first >= 0xf0 && first <= 0xf4) {
    length = 4;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return length;
    if ((at(i) & 0xc0) != 0x80) return i;
  }
  return length;
}

bool WriteToStream(int fd, std::string_view bytes) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
  int error = 0;
  return WriteAll(fd, bytes, &error);
}

void OpenMissingStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open(2) takes the lowest free descriptor, which is |fd|.
    const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) ::close(null);
  }
}

std::unique_ptr<Console> NewStreamConsole(int in_fd, int out_fd) {
  return std::make_unique<StreamConsole>(in_fd, out_fd);
}

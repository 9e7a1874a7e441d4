// The console on the standard streams of a POSIX system: a terminal or a
// pipe on each side, the key waits, and the signals that end a session.
#include <fcntl.h>
#include <langinfo.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/sysmacros.h>
#endif
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/answer_lines.h"
#include "platform/real_platform.h"
#include "platform/stream_console.h"

namespace {

// The state a signal handler or an exit path may need besides the stream
// console's marks. A handler can reach nothing else, so these few values
// live here rather than in the console; they are written only while no
// handler can read them inconsistently (the flags are raised after the
// values they guard are in place).
volatile std::sig_atomic_t g_wake_fd = -1;    // write end of the wake-up pipe
volatile std::sig_atomic_t g_raw_active = 0;  // the terminal is in Pause's mode
int g_mode_fd = -1;                           // the terminal whose mode was changed
termios g_saved_mode;                         // its mode before the change
termios g_raw_mode;                           // Pause's mode, put back after a suspend
int g_screen_fd = -1;                         // the output, which shows the picture

// How long a way out waits for the terminal to take the bytes that restore
// its screen; a terminal that does not read them by then goes without.
constexpr int kRestoreMillis = 250;

long long MonotonicMillis() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Wakes a wait in poll, through the pipe it watches.
void WakeTheWait() {
  if (g_wake_fd >= 0) {
    const char byte = 0;
    const ssize_t ignored = ::write(g_wake_fd, &byte, 1);
    (void)ignored;
  }
}

extern "C" void RecordSignalAndWake(int number) {
  const int saved_errno = errno;
  ConsoleStreams::RecordSignal(number);
  WakeTheWait();
  errno = saved_errno;
}

// Asks the key wait to draw the picture again.
void RecordRedraw() {
  ConsoleStreams::AskRedraw();
  WakeTheWait();
}

extern "C" void RecordResize(int /*number*/) {
  const int saved_errno = errno;
  RecordRedraw();
  errno = saved_errno;
}

// Installed with SA_RESETHAND (kDieFlags): the signal's own action follows
// at once.
extern "C" void RestoreTerminalAndDie(int number) {
  RestoreConsoleNow();
  ::raise(number);
}

// Ctrl-Z during a key wait: the shell gets its terminal back as it was, and
// the wait goes on in its own mode once the program is continued. The key
// wait draws the picture again, through the output's own writes: a
// terminal whose output is stopped cannot hold the handler up.
extern "C" void SuspendWithTerminalRestored(int number) {
  const int saved_errno = errno;
  const bool was_raw = g_raw_active != 0;
  const bool was_shown = ConsoleStreams::PictureShown();
  RestoreConsoleNow();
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
  if (was_shown) RecordRedraw();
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

// When a handler of the console's takes the place of a signal's action.
enum class Take {
  kAlways,
  // A signal ignored from the start (nohup, a background job) stays ignored.
  kUnlessIgnored,
  // A handler already in place (a sanitizer's, a debugger's) is left alone.
  kIfDefault,
};

// A handler of the console's: the signal, its action and flags, and when it
// takes the place of what is there.
struct Handler {
  int signal;
  void (*action)(int);
  int flags;
  Take take;
};

// A crash handler's: the signal's own action follows it at once.
constexpr int kDieFlags = static_cast<int>(SA_RESETHAND | SA_NODEFER);

// Without SA_RESTART, so that a signal also ends a blocked read or write.
const Handler kHandlers[] = {
    // Ctrl-\ (SIGQUIT) asks the program to end as Ctrl-C does: the session
    // ends in order, its fresh files removed, and then by the signal itself.
    {SIGINT, RecordSignalAndWake, 0, Take::kUnlessIgnored},
    {SIGTERM, RecordSignalAndWake, 0, Take::kUnlessIgnored},
    {SIGHUP, RecordSignalAndWake, 0, Take::kUnlessIgnored},
    {SIGQUIT, RecordSignalAndWake, 0, Take::kUnlessIgnored},
    {SIGABRT, RestoreTerminalAndDie, kDieFlags, Take::kIfDefault},
    {SIGSEGV, RestoreTerminalAndDie, kDieFlags, Take::kIfDefault},
    {SIGBUS, RestoreTerminalAndDie, kDieFlags, Take::kIfDefault},
    {SIGFPE, RestoreTerminalAndDie, kDieFlags, Take::kIfDefault},
    {SIGILL, RestoreTerminalAndDie, kDieFlags, Take::kIfDefault},
    // A broken pipe fails the write, which drops the output quietly.
    {SIGPIPE, SIG_IGN, 0, Take::kAlways},
    // A file-size limit makes a write fail with EFBIG instead of ending the
    // program, so that the session reports it and keeps the other files.
    {SIGXFSZ, SIG_IGN, 0, Take::kAlways},
    {SIGTSTP, SuspendWithTerminalRestored, 0, Take::kIfDefault},
};
// Under the picture a change of the window's size draws it again; the
// handler only records it.
const Handler kResize = {SIGWINCH, RecordResize, SA_RESTART, Take::kAlways};

// Puts |handler| in place where its Take lets it, keeping in |*old| the
// action it replaced; false where it left that action alone.
bool Install(const Handler& handler, struct sigaction* old) {
  if (::sigaction(handler.signal, nullptr, old) != 0) return false;
  if (handler.take == Take::kUnlessIgnored && old->sa_handler == SIG_IGN) return false;
  if (handler.take == Take::kIfDefault &&
      (old->sa_handler != SIG_DFL || (old->sa_flags & SA_SIGINFO) != 0)) {
    return false;
  }
  struct sigaction ours {};
  ours.sa_handler = handler.action;
  sigemptyset(&ours.sa_mask);
  ours.sa_flags = handler.flags;
  return ::sigaction(handler.signal, &ours, nullptr) == 0;
}

enum class Ready { kInput, kSignal, kTimeout, kRedraw };

// A terminal that takes cursor and screen control: TERM set and not "dumb".
bool TermTakesScreenControl() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

// Whether the character set of the user's locale (LC_ALL, LC_CTYPE, LANG,
// as the C library reads them) is UTF-8. The program's own character
// classes stay those of the C locale.
bool LocaleIsUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    std::string codeset = ::nl_langinfo(CODESET);
    std::erase(codeset, '-');
    std::transform(codeset.begin(), codeset.end(), codeset.begin(),
                   [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; });
    utf8 = codeset == "UTF8";
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

// Output that may block (a pipe, a terminal) goes out in pieces that fit
// once poll reports room, so that no write can stall after a signal.
constexpr std::size_t kWriteChunk = PIPE_BUF;

// A write to a regular file, or to the null, zero or full device, is never
// held up by a reader: it needs no wait before it, nor pieces.
bool NeverBlocks(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return true;
#ifdef __linux__
  if (S_ISCHR(info.st_mode) && major(info.st_rdev) == 1) {
    const unsigned int device = minor(info.st_rdev);
    return device == 3 || device == 5 || device == 7;
  }
#endif
  return false;
}

class PosixStreams : public ConsoleStreams {
 public:
  PosixStreams(int in_fd, int out_fd, int err_fd);
  ~PosixStreams() override;

 private:
  // The primitives, for the stream console alone.
  bool InIsTerminal() const override { return in_tty_; }
  bool OutIsTerminal() const override { return out_tty_; }
  bool TakesScreenControl() const override { return out_tty_ && TermTakesScreenControl(); }
  bool ShowsBraille() const override { return LocaleIsUtf8(); }
  Written WriteSome(std::string_view bytes, std::size_t* count, std::string* reason) override;
  bool ErrorFollowsOutput() const override { return false; }
  void WriteError(std::string_view bytes) override;
  InputResult ReadInput(AnswerLines* lines, std::string* reason) override;
  bool EnterKeyMode(bool window_changes) override;
  void LeaveKeyMode() override;
  KeyStep NextKeyStep(Deadline until, std::string* key) override;
  bool WindowSize(int* columns, int* rows) const override;
  // The exit paths and the suspend handler read the picture's mark, which
  // changes only while a suspend is held back.
  void WithSuspendHeld(const std::function<void()>& step) override {
    SuspendBlock block;
    step();
  }

  // Waits until |fd| is ready for |events| or a signal arrives, until
  // |deadline| at most (Deadline::max(): no limit).
  Ready Wait(int fd, short events, Deadline deadline);
  // Opens the pipe through which a signal handler wakes a wait.
  void OpenWakePipe();
  // Puts kHandlers in place: records SIGINT, SIGTERM, SIGHUP and SIGQUIT,
  // restores the terminal on a crash and a suspend, ignores SIGPIPE and
  // SIGXFSZ; the destructor puts back what was there.
  void InstallHandlers();

  int in_fd_;
  int out_fd_;
  int err_fd_;  // standard error when it is not the output's file, or -1
  bool in_tty_;
  bool out_tty_;
  bool out_may_block_ = true;  // neither a regular file nor a null device
  std::vector<char> chunk_;    // where a read puts answer text
  int wake_read_fd_ = -1;
  struct sigaction old_actions_[std::size(kHandlers)] = {};  // where installed_ says
  bool installed_[std::size(kHandlers)] = {};
  struct sigaction old_resize_ {};  // while a key wait redraws the picture
  bool resize_installed_ = false;
};

PosixStreams::PosixStreams(int in_fd, int out_fd, int err_fd)
    : in_fd_(in_fd),
      out_fd_(out_fd),
      err_fd_(err_fd),
      in_tty_(::isatty(in_fd) == 1),
      out_tty_(::isatty(out_fd) == 1),
      chunk_(kInputChunk) {
  g_screen_fd = out_fd;
  struct stat out_info {};
  if (::fstat(out_fd, &out_info) == 0) out_may_block_ = !NeverBlocks(out_info);
  OpenWakePipe();
  InstallHandlers();
}

void PosixStreams::OpenWakePipe() {
  int wake[2] = {-1, -1};
  if (::pipe(wake) != 0) return;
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

void PosixStreams::InstallHandlers() {
  for (std::size_t i = 0; i < std::size(kHandlers); ++i) {
    installed_[i] = Install(kHandlers[i], &old_actions_[i]);
  }
}

PosixStreams::~PosixStreams() {
  RestoreConsoleNow();
  for (std::size_t i = 0; i < std::size(kHandlers); ++i) {
    if (installed_[i]) ::sigaction(kHandlers[i].signal, &old_actions_[i], nullptr);
  }
  const int wake_write = g_wake_fd;
  g_wake_fd = -1;
  if (wake_write >= 0) ::close(wake_write);
  if (wake_read_fd_ >= 0) ::close(wake_read_fd_);
}

ConsoleStreams::Written PosixStreams::WriteSome(std::string_view bytes, std::size_t* count,
                                                std::string* reason) {
  if (out_may_block_ && Wait(out_fd_, POLLOUT, Deadline::max()) == Ready::kSignal) {
    return Written::kInterrupted;
  }
  const std::size_t size = out_may_block_ ? std::min(bytes.size(), kWriteChunk) : bytes.size();
  const ssize_t n = ::write(out_fd_, bytes.data(), size);
  if (n > 0) {
    *count = static_cast<std::size_t>(n);
    return Written::kSome;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
    return Written::kInterrupted;
  }
  if (n < 0 && errno == EPIPE) return Written::kBroken;
  *reason = std::strerror(n == 0 ? ENOSPC : errno);
  return Written::kFailed;
}

// Nothing more can be told once a write fails, or once a signal came.
void PosixStreams::WriteError(std::string_view bytes) {
  if (err_fd_ < 0) return;
  WriteEach(bytes, [this](std::string_view rest) -> std::size_t {
    while (Signal() == 0) {
      const ssize_t n = ::write(err_fd_, rest.data(), rest.size());
      if (n > 0) return static_cast<std::size_t>(n);
      if (n == 0 || errno != EINTR) break;
    }
    return 0;
  });
}

Ready PosixStreams::Wait(int fd, short events, Deadline deadline) {
  while (true) {
    if (Signal() != 0) return Ready::kSignal;
    const long long left = MillisLeft(deadline);
    if (left == 0) return Ready::kTimeout;
    const int timeout = static_cast<int>(std::min<long long>(left, 1000000));
    pollfd fds[2] = {{fd, events, 0}, {wake_read_fd_, POLLIN, 0}};
    const int n = ::poll(fds, wake_read_fd_ >= 0 ? 2 : 1, timeout);
    if (Signal() != 0) return Ready::kSignal;
    if (n > 0 && fds[1].revents != 0) {
      // Only a redraw wakes the wait without ending it: empty the pipe.
      char bytes[64];
      while (::read(wake_read_fd_, bytes, sizeof bytes) > 0) {
      }
    }
    if (RedrawAsked()) return Ready::kRedraw;
    if (n > 0 && fds[0].revents != 0) return Ready::kInput;
    if (n < 0 && errno != EINTR && errno != EAGAIN) return Ready::kInput;  // let the I/O report it
  }
}

InputResult PosixStreams::ReadInput(AnswerLines* lines, std::string* reason) {
  while (true) {
    if (Wait(in_fd_, POLLIN, Deadline::max()) == Ready::kSignal) return InputResult::kSignal;
    const ssize_t n = ::read(in_fd_, chunk_.data(), chunk_.size());
    if (n > 0) {
      lines->Add(std::string_view(chunk_.data(), static_cast<std::size_t>(n)));
      return InputResult::kLine;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    // The end of the input, or a terminal that has gone away (EIO); any
    // other failure (a directory) is no end of the answers but a stream that
    // cannot be read.
    if (n < 0 && errno != EIO) {
      *reason = std::strerror(errno);
    }
    return InputResult::kEnd;
  }
}

bool PosixStreams::EnterKeyMode(bool window_changes) {
  termios saved{};
  if (::tcgetattr(in_fd_, &saved) != 0) return false;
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
  // A suspend before the wait may have asked for a redraw already: it stays.
  resize_installed_ = window_changes && Install(kResize, &old_resize_);
  return true;
}

void PosixStreams::LeaveKeyMode() {
  if (resize_installed_) ::sigaction(SIGWINCH, &old_resize_, nullptr);
  resize_installed_ = false;
  SuspendBlock block;
  if (g_raw_active != 0) {
    g_raw_active = 0;
    ::tcsetattr(in_fd_, TCSANOW, &g_saved_mode);
  }
}

ConsoleStreams::KeyStep PosixStreams::NextKeyStep(Deadline until, std::string* key) {
  const Ready ready = Wait(in_fd_, POLLIN, until);
  if (ready == Ready::kSignal) return KeyStep::kSignal;
  if (ready == Ready::kRedraw) return KeyStep::kRedraw;
  if (ready == Ready::kTimeout) return KeyStep::kTimeout;
  // One byte at a time, so that keys typed after this one stay queued.
  char byte = 0;
  const ssize_t n = ::read(in_fd_, &byte, 1);
  if (n == 1) {
    key->push_back(byte);
    return KeyStep::kByte;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
    return KeyStep::kNothing;
  }
  return KeyStep::kEnd;
}

bool PosixStreams::WindowSize(int* columns, int* rows) const {
  winsize size{};
  if (::ioctl(out_fd_, TIOCGWINSZ, &size) != 0) return false;
  *columns = size.ws_col;
  *rows = size.ws_row;
  return true;
}

}  // namespace

bool WriteToStream(int fd, std::string_view bytes) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
  int error = 0;
  return WriteAll(fd, bytes, &error);
}

bool SameStandardStream(int a, int b) {
  struct stat first {};
  struct stat second {};
  return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

void EndBySignal(int signal) {
  ::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
}

void OpenMissingStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open(2) takes the lowest free descriptor, which is |fd|. Standard
    // output is opened for reading only: the console is then lost, and its
    // first write fails as it would on the closed stream.
    const int null = ::open("/dev/null", fd == 2 ? O_WRONLY : O_RDONLY);
    if (null >= 0 && null != fd) ::close(null);
  }
}

std::unique_ptr<ConsoleStreams> OpenConsoleStreams(int in_fd, int out_fd, int err_fd) {
  return std::make_unique<PosixStreams>(in_fd, out_fd, err_fd);
}

void RestoreConsoleNow() {
  ConsoleStreams::LeavePictureNow();
  if (g_raw_active != 0) {
    g_raw_active = 0;
    ::tcsetattr(g_mode_fd, TCSANOW, &g_saved_mode);
  }
}

// On a way out nothing may wait for ever: output that the user stopped
// (Ctrl-S) is resumed first, as the shell needs it after the program, and
// the bytes go without blocking, each piece once the terminal has room,
// until kRestoreMillis have passed.
void WriteToTerminalNow(std::string_view bytes) {
  const int fd = g_screen_fd;
  if (::tcgetpgrp(fd) == ::getpgrp()) {
    // Output stopped by a key resumes only after a stop of tcflow's own.
    ::tcflow(fd, TCOOFF);
    ::tcflow(fd, TCOON);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return;
  const bool made_non_blocking =
      (flags & O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
  const long long deadline = MonotonicMillis() + kRestoreMillis;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
    const long long left = deadline - MonotonicMillis();
    if (left <= 0) break;
    pollfd room = {fd, POLLOUT, 0};
    ::poll(&room, 1, static_cast<int>(left));
  }
  if (made_non_blocking) ::fcntl(fd, F_SETFL, flags);
}

bool ConsoleClosesWithProgram() { return false; }

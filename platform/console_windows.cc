// The console on the standard streams of Windows: a console or a pipe (or
// file) on each side, the key waits, and the console events that end a
// session.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/answer_lines.h"
#include "platform/real_platform.h"
#include "platform/stream_console.h"
#include "platform/utf16.h"

namespace {

// The console events that end a session, each as the POSIX signal it
// counts as, so that a session ends with the same status on both systems.
constexpr int kInterrupt = 2;
constexpr struct {
  DWORD event;
  int signal;
} kEventSignals[] = {
    {CTRL_C_EVENT, kInterrupt},      // SIGINT
    {CTRL_BREAK_EVENT, kInterrupt},  // SIGINT
    {CTRL_CLOSE_EVENT, 1},           // SIGHUP: the console window was closed
    {CTRL_LOGOFF_EVENT, 15},         // SIGTERM
    {CTRL_SHUTDOWN_EVENT, 15},       // SIGTERM
};

// The most bytes that one write of a pipe or a file takes here, and the most
// characters of one write of a console.
constexpr std::size_t kMostPerWrite = std::size_t{1} << 30;
constexpr std::size_t kMostPerConsoleWrite = 8192;

// The state the console-event thread and the exit paths may need besides
// the stream console's marks. The event handler runs on a thread of its
// own, so the flag is interlocked.
HANDLE g_wake = nullptr;           // set when an event arrives
HANDLE g_main_thread = nullptr;    // whose blocked pipe read an event cancels
volatile LONG g_blocked_read = 0;  // the main thread is in a pipe read
// The console modes as the program found them, put back on every way out.
HANDLE g_in = INVALID_HANDLE_VALUE;
HANDLE g_out = INVALID_HANDLE_VALUE;
DWORD g_in_mode = 0;
DWORD g_out_mode = 0;
bool g_in_saved = false;
bool g_out_saved = false;
UINT g_output_cp = 0;

// The input console's mode for the answers, over the one it was found in:
// they are edited and echoed by the console, and Ctrl-C stays an event
// rather than a key.
DWORD LineMode() {
  return (g_in_mode | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT) &
         ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_INPUT);
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  const auto* found = std::find_if(std::begin(kEventSignals), std::end(kEventSignals),
                                   [event](const auto& known) { return known.event == event; });
  if (found == std::end(kEventSignals)) return FALSE;
  const int number = found->signal;
  ConsoleStreams::RecordSignal(number);
  if (g_wake != nullptr) ::SetEvent(g_wake);
  // A read of a pipe does not wake for the event: it is cancelled, a few
  // times in case the main thread was just entering it.
  for (int i = 0; i < 100 && ::InterlockedCompareExchange(&g_blocked_read, 0, 0) != 0; ++i) {
    ::CancelSynchronousIo(g_main_thread);
    ::Sleep(10);
  }
  if (number != kInterrupt) {
    // The system ends the process when this handler returns; the main
    // thread ends it first, with the session's status, once the report
    // files are closed.
    ::Sleep(INFINITE);
  }
  return TRUE;
}

LONG WINAPI RestoreConsoleOnCrash(EXCEPTION_POINTERS* /*info*/) {
  RestoreConsoleNow();
  return EXCEPTION_CONTINUE_SEARCH;
}

extern "C" void RestoreConsoleOnAbort(int number) {
  RestoreConsoleNow();
  std::signal(number, SIG_DFL);
  std::raise(number);
}

HANDLE StandardHandle(int fd) {
  switch (fd) {
    case 0:
      return ::GetStdHandle(STD_INPUT_HANDLE);
    case 1:
      return ::GetStdHandle(STD_OUTPUT_HANDLE);
    case 2:
      return ::GetStdHandle(STD_ERROR_HANDLE);
    default:
      return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  }
}

// True when the two handles lead to the same file, pipe or console, so that
// a line written to both would show twice.
bool SameStream(HANDLE a, HANDLE b) {
  if (a == b) return true;
  DWORD mode = 0;
  if (::GetConsoleMode(a, &mode) != 0 && ::GetConsoleMode(b, &mode) != 0) return true;
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  if (::GetFileInformationByHandle(a, &first) == 0 ||
      ::GetFileInformationByHandle(b, &second) == 0) {
    return false;  // pipes: two handles of one pipe cannot be told apart
  }
  return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

bool IsConsole(HANDLE handle, DWORD* mode) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         ::GetFileType(handle) == FILE_TYPE_CHAR && ::GetConsoleMode(handle, mode) != 0;
}

bool IsModifierKey(WORD key) {
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
      return true;
    default:
      return false;
  }
}

class WindowsStreams : public ConsoleStreams {
 public:
  WindowsStreams(int in_fd, int out_fd, int err_fd);
  ~WindowsStreams() override;

 private:
  // The primitives, for the stream console alone.
  bool InIsTerminal() const override { return in_console_; }
  bool OutIsTerminal() const override { return out_console_; }
  bool TakesScreenControl() const override { return screen_control_; }
  // A pipe or a file takes UTF-8 as it stands; a console shows braille only
  // in its UTF-8 code page.
  bool ShowsBraille() const override { return !out_console_ || utf8_output_; }
  // A console takes whole characters only, in UTF-16.
  bool WritesWholeCharacters() const override { return out_console_; }
  Written WriteSome(std::string_view bytes, std::size_t* count, std::string* reason) override;
  // Two ends of one pipe cannot be told apart: the console's lines go
  // first, as a reader of both sees them.
  bool ErrorFollowsOutput() const override { return err_ != INVALID_HANDLE_VALUE; }
  void WriteError(std::string_view bytes) override;
  InputResult ReadInput(AnswerLines* lines, std::string* reason) override;
  bool EnterKeyMode(bool window_changes) override;
  void LeaveKeyMode() override;
  KeyStep NextKeyStep(Deadline until, std::string* key) override;
  bool WindowSize(int* columns, int* rows) const override;
  // WithSuspendHeld as it stands: Windows has no suspend to hold back.

  // After a read that ended without text: waits briefly for the event
  // thread to record the Ctrl-C that ended it.
  static bool SignalArrived() {
    if (Signal() == 0 && g_wake != nullptr) ::WaitForSingleObject(g_wake, 500);
    return Signal() != 0;
  }

  HANDLE in_;
  HANDLE out_;
  bool in_console_;
  bool out_console_;
  bool screen_control_ = false;        // the output console takes escape sequences
  bool utf8_output_ = false;           // the output console's code page is UTF-8
  HANDLE err_ = INVALID_HANDLE_VALUE;  // standard error when it is not the output's file
  WidePieces read_text_;               // the console's reads, a pair split by one joined
};

WindowsStreams::WindowsStreams(int in_fd, int out_fd, int err_fd)
    : in_(StandardHandle(in_fd)),
      out_(StandardHandle(out_fd)),
      in_console_(IsConsole(in_, &g_in_mode)),
      out_console_(IsConsole(out_, &g_out_mode)) {
  if (err_fd >= 0) err_ = StandardHandle(err_fd);
  g_in = in_;
  g_out = out_;
  g_in_saved = in_console_;
  g_out_saved = out_console_;
  g_wake = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(),
                    &g_main_thread, 0, FALSE, DUPLICATE_SAME_ACCESS);
  if (out_console_) {
    g_output_cp = ::GetConsoleOutputCP();
    utf8_output_ = ::SetConsoleOutputCP(CP_UTF8) != 0;
    // Line feeds keep returning to the first column, as a terminal's do.
    screen_control_ = ::SetConsoleMode(out_, g_out_mode | ENABLE_PROCESSED_OUTPUT |
                                                 ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  }
  if (in_console_) ::SetConsoleMode(in_, LineMode());
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  ::SetUnhandledExceptionFilter(RestoreConsoleOnCrash);
  std::signal(SIGABRT, RestoreConsoleOnAbort);
}

WindowsStreams::~WindowsStreams() {
  RestoreConsoleNow();
  g_in_saved = false;
  g_out_saved = false;
  g_output_cp = 0;
  ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  std::signal(SIGABRT, SIG_DFL);
  if (g_wake != nullptr) ::CloseHandle(g_wake);
  g_wake = nullptr;
  if (g_main_thread != nullptr) ::CloseHandle(g_main_thread);
  g_main_thread = nullptr;
}

ConsoleStreams::Written WindowsStreams::WriteSome(std::string_view bytes, std::size_t* count,
                                                  std::string* reason) {
  if (!out_console_) {
    // A pipe or a file takes the bytes as they stand: no text-mode
    // translation, so a line ends in LF alone.
    DWORD written = 0;
    const auto size = static_cast<DWORD>(std::min(bytes.size(), kMostPerWrite));
    if (::WriteFile(out_, bytes.data(), size, &written, nullptr) == 0 || written == 0) {
      // A broken pipe (the reader has gone) is dropped quietly; any other
      // failure, a full disk say, ends the session.
      const DWORD error =
          written == 0 && ::GetLastError() == 0 ? ERROR_HANDLE_DISK_FULL : ::GetLastError();
      if (PosixErrorOf(error) == EPIPE) return Written::kBroken;
      *reason = std::strerror(StreamErrorOf(error));
      return Written::kFailed;
    }
    *count = written;
    return Written::kSome;
  }
  // A console is written in UTF-16, whatever its code page.
  std::wstring wide;
  if (!WideFromUtf8(bytes, &wide)) wide = std::wstring(bytes.begin(), bytes.end());
  std::wstring_view rest = wide;
  while (!rest.empty()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(std::min(rest.size(), kMostPerConsoleWrite));
    if (::WriteConsoleW(out_, rest.data(), size, &written, nullptr) == 0 || written == 0) {
      // The console is lost (a signal does not end this write): the session
      // ends on it, as on a failed write to a pipe or a file.
      *reason = std::strerror(StreamErrorOf(::GetLastError()));
      return Written::kFailed;
    }
    rest.remove_prefix(written);
  }
  *count = bytes.size();
  return Written::kSome;
}

// Nothing more can be told once a write fails.
void WindowsStreams::WriteError(std::string_view bytes) {
  if (err_ == INVALID_HANDLE_VALUE) return;
  WriteEach(bytes, [this](std::string_view rest) -> std::size_t {
    const auto size = static_cast<DWORD>(std::min(rest.size(), kMostPerWrite));
    DWORD written = 0;
    return ::WriteFile(err_, rest.data(), size, &written, nullptr) != 0 ? written : 0;
  });
}

InputResult WindowsStreams::ReadInput(AnswerLines* lines, std::string* reason) {
  while (true) {
    if (Signal() != 0) return InputResult::kSignal;
    if (in_console_) {
      wchar_t buffer[4096];
      DWORD n = 0;
      const BOOL ok =
          ::ReadConsoleW(in_, buffer, static_cast<DWORD>(std::size(buffer)), &n, nullptr);
      if (Signal() != 0) return InputResult::kSignal;
      if (ok == 0) {
        // A read that Ctrl-C cancelled, or a console that cannot be read:
        // no end of the answers but a failure.
        const DWORD error = ::GetLastError();
        if (SignalArrived()) return InputResult::kSignal;
        *reason = std::strerror(StreamErrorOf(error));
        return InputResult::kEnd;
      }
      if (n == 0) {
        if (SignalArrived()) return InputResult::kSignal;
        continue;
      }
      // Ctrl-Z at the start of a line is the end of console input.
      if (buffer[0] == 0x1a) {
        return InputResult::kEnd;
      }
      lines->Add(read_text_.Utf8(std::wstring_view(buffer, n)));
      return InputResult::kLine;
    }
    char buffer[kInputChunk];
    DWORD n = 0;
    ::InterlockedExchange(&g_blocked_read, 1);
    const BOOL ok = Signal() == 0 && ::ReadFile(in_, buffer, sizeof buffer, &n, nullptr) != 0;
    const DWORD error = ok ? ERROR_SUCCESS : ::GetLastError();
    ::InterlockedExchange(&g_blocked_read, 0);
    if (Signal() != 0) return InputResult::kSignal;
    if (ok && n > 0) {
      lines->Add(std::string_view(buffer, n));
      return InputResult::kLine;
    }
    // The end of the input (ERROR_BROKEN_PIPE for a pipe whose writer has
    // gone), or a stream that cannot be read.
    if (!ok && error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF) {
      *reason = std::strerror(StreamErrorOf(error));
    }
    return InputResult::kEnd;
  }
}

// Each key counts at once and is not shown; Ctrl-C stays an event. Under
// the picture a change of the window's size is reported too.
bool WindowsStreams::EnterKeyMode(bool window_changes) {
  const DWORD window_input = window_changes ? ENABLE_WINDOW_INPUT : 0;
  ::SetConsoleMode(in_, (g_in_mode | ENABLE_PROCESSED_INPUT | window_input) &
                            ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                ENABLE_VIRTUAL_TERMINAL_INPUT));
  return true;
}

void WindowsStreams::LeaveKeyMode() { ::SetConsoleMode(in_, LineMode()); }

ConsoleStreams::KeyStep WindowsStreams::NextKeyStep(Deadline until, std::string* /*key*/) {
  const long long left = MillisLeft(until);
  if (left == 0) return KeyStep::kTimeout;
  const DWORD wait = left < 0 ? INFINITE : static_cast<DWORD>(left);
  const HANDLE handles[2] = {g_wake, in_};
  const DWORD ready = ::WaitForMultipleObjects(2, handles, FALSE, wait);
  if (Signal() != 0) return KeyStep::kSignal;
  if (ready == WAIT_TIMEOUT) return KeyStep::kTimeout;
  if (ready != WAIT_OBJECT_0 + 1) return KeyStep::kLost;
  INPUT_RECORD record{};
  DWORD n = 0;
  if (::ReadConsoleInputW(in_, &record, 1, &n) == 0) return KeyStep::kEnd;
  if (n == 1 && record.EventType == WINDOW_BUFFER_SIZE_EVENT) return KeyStep::kRedraw;
  // Key releases, the mouse and focus are not keys; nor is a modifier
  // pressed alone.
  const bool key = n == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown != 0 &&
                   !IsModifierKey(record.Event.KeyEvent.wVirtualKeyCode);
  return key ? KeyStep::kWholeKey : KeyStep::kNothing;
}

bool WindowsStreams::WindowSize(int* columns, int* rows) const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(out_, &info) == 0) return false;
  *columns = info.srWindow.Right - info.srWindow.Left + 1;
  *rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  return true;
}

}  // namespace

bool WriteToStream(int fd, std::string_view bytes) {
  int error = 0;
  return WriteAll(fd, bytes, &error);
}

void OpenMissingStandardStreams() {
  constexpr DWORD kStreams[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int fd = 0; fd <= 2; ++fd) {
    const HANDLE handle = ::GetStdHandle(kStreams[fd]);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) continue;
    const HANDLE null =
        ::CreateFileW(L"NUL", fd == 0 ? GENERIC_READ : GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (null == INVALID_HANDLE_VALUE) continue;
    ::SetStdHandle(kStreams[fd], null);
    // The C runtime's descriptor of the stream, which WriteToStream uses.
    const int opened = ::_open_osfhandle(reinterpret_cast<intptr_t>(null), 0);
    if (opened >= 0 && opened != fd) ::_dup2(opened, fd);
  }
}

std::unique_ptr<ConsoleStreams> OpenConsoleStreams(int in_fd, int out_fd, int err_fd) {
  return std::make_unique<WindowsStreams>(in_fd, out_fd, err_fd);
}

void RestoreConsoleNow() {
  ConsoleStreams::LeavePictureNow();
  if (g_in_saved) ::SetConsoleMode(g_in, g_in_mode);
  if (g_out_saved) ::SetConsoleMode(g_out, g_out_mode);
  if (g_output_cp != 0) ::SetConsoleOutputCP(g_output_cp);
}

void WriteToTerminalNow(std::string_view bytes) {
  DWORD written = 0;
  ::WriteFile(g_out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

bool SameStandardStream(int a, int b) {
  const HANDLE first = StandardHandle(a);
  const HANDLE second = StandardHandle(b);
  return second == INVALID_HANDLE_VALUE || second == nullptr || SameStream(second, first);
}

// Windows has no default action to end a process by: the caller forms the
// status a POSIX shell would show.
void EndBySignal(int /*signal*/) {}

bool ConsoleClosesWithProgram() {
  // A Command Prompt or PowerShell shares its console with the programs it
  // starts; a double click makes a console for the program alone.
  DWORD processes[2] = {};
  if (::GetConsoleProcessList(processes, 2) != 1) return false;
  DWORD mode = 0;
  return IsConsole(::GetStdHandle(STD_INPUT_HANDLE), &mode) &&
         IsConsole(::GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

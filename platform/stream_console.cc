// The console on the standard streams: what every system does alike.
#include "platform/stream_console.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/real_platform.h"
#include "platform/screen.h"
#include "platform/utf8.h"

namespace {

// The output gathers in a buffer of this size: a large session writes
// thousands of lines.
constexpr std::size_t kOutputBufferSize = 1 << 14;

// The marks a signal handler, the console-event thread or a way out may
// read or set: a handler can reach nothing else, so they live here rather
// than in the console.
std::atomic<int> g_signal{0};              // the first recorded signal, or 0
std::atomic<bool> g_redraw_asked{false};   // the key wait must draw the picture again
std::atomic<bool> g_picture_shown{false};  // the picture's screen is shown
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "a POSIX signal handler sets the marks");
bool g_console_live = false;
bool g_exit_hook_registered = false;

extern "C" void RestoreConsoleAtExit() { RestoreConsoleNow(); }

}  // namespace

class StreamConsole : public Console {
 public:
  explicit StreamConsole(std::unique_ptr<ConsoleStreams> streams)
      : streams_(std::move(streams)),
        in_terminal_(streams_->InIsTerminal()),
        out_terminal_(streams_->OutIsTerminal()),
        screen_control_(streams_->TakesScreenControl()) {}
  ~StreamConsole() override { FlushOutput(); }
  StreamConsole(const StreamConsole&) = delete;
  StreamConsole& operator=(const StreamConsole&) = delete;

  void Write(std::string_view bytes) override;
  void Clear() override {
    if (screen_control_) Write(kClearScreen);
  }
  void Bell() override { Write("\a"); }
  InputResult ReadLine(std::string* line) override;
  InputResult Pause(int seconds) override;
  InputResult ShowPicture(const Screen& picture, bool ascii) override;
  int PendingSignal() const override { return ConsoleStreams::Signal(); }
  void WriteError(std::string_view bytes) override;
  std::string OutputFailure() const override { return output_failure_; }
  std::string InputFailure() const override { return input_failure_; }

 private:
  // Hands the buffered output to the stream.
  void FlushOutput();
  // Drops all further output, which failed for |reason| (empty: quietly).
  void DropOutput(const std::string& reason);
  // The picture as lines of text at its own size.
  void PrintPicture(const Screen& picture, PictureDots dots);
  // The escape sequences and rows that draw picture_ on the alternate
  // screen at the window's size.
  std::string ComposePictureScreen() const;
  // Draws picture_ on the alternate screen, unless the output is lost.
  void DrawPicture();

  std::unique_ptr<ConsoleStreams> streams_;
  bool in_terminal_;
  bool out_terminal_;
  bool screen_control_;          // a terminal on the output that takes a clear
  bool output_dropped_ = false;  // the output stream failed, broke or stalled
  std::string output_failure_;   // why it failed; empty for a broken pipe
  // Output waits here until the program waits for the user, the buffer
  // fills, or the console ends.
  std::string output_;
  bool at_end_ = false;  // standard input has ended
  AnswerLines lines_;    // answer text read but not yet taken
  // Why standard input could not be read; empty at its plain end.
  std::string input_failure_;
  // While ShowPicture shows it: the picture and how its dots are drawn.
  const Screen* picture_ = nullptr;
  PictureDots picture_dots_ = PictureDots::kBraille;
};

void StreamConsole::Write(std::string_view bytes) {
  if (output_dropped_) return;
  if (output_.size() + bytes.size() > kOutputBufferSize) FlushOutput();
  if (output_.capacity() < kOutputBufferSize) output_.reserve(kOutputBufferSize);
  output_.append(bytes);
  if (output_.size() >= kOutputBufferSize) FlushOutput();
}

void StreamConsole::FlushOutput() {
  std::string reason;
  if (!output_dropped_ && !output_.empty() && !streams_->WriteOutput(&output_, &reason)) {
    DropOutput(reason);
  }
  if (output_dropped_) output_.clear();
}

void StreamConsole::DropOutput(const std::string& reason) {
  output_dropped_ = true;
  // A broken pipe, or a write a signal ended, drops the output quietly.
  if (!reason.empty()) output_failure_ = CannotWrite("standard output", reason);
}

void StreamConsole::WriteError(std::string_view bytes) {
  if (bytes.empty()) return;
  if (streams_->ErrorFollowsOutput()) FlushOutput();
  streams_->WriteError(bytes);
}

InputResult StreamConsole::ReadLine(std::string* line) {
  FlushOutput();
  line->clear();
  if (ConsoleStreams::Signal() != 0) return InputResult::kSignal;
  // The user would answer a question never shown: the failure ends the
  // session without waiting for the answer.
  if (!output_failure_.empty()) return InputResult::kEnd;
  const InputResult result = lines_.ReadLine(line, at_end_, [this] {
    std::string reason;
    const InputResult read = streams_->ReadInput(&lines_, &reason);
    if (read == InputResult::kEnd) at_end_ = true;
    if (!reason.empty()) input_failure_ = CannotRead("standard input", reason);
    return read;
  });
  // The screen would show the answer and its line end; a refused line
  // shows only the line end.
  if (!in_terminal_ && result == InputResult::kLine) Write(*line);
  if (!in_terminal_ && (result == InputResult::kLine || result == InputResult::kTooLong)) {
    Write("\n");
  }
  return result;
}

InputResult StreamConsole::Pause(int seconds) {
  FlushOutput();
  if (ConsoleStreams::Signal() != 0) return InputResult::kSignal;
  if (!in_terminal_ || !output_failure_.empty()) return InputResult::kLine;
  if (lines_.Pending()) {  // a key typed ahead with an answer
    lines_.DropByte();
    return InputResult::kLine;
  }
  if (at_end_) return InputResult::kEnd;
  if (picture_ == nullptr) return streams_->WaitForKey(seconds, nullptr, &at_end_);
  // Under the picture, a change of the window's size draws it again at the
  // new size, and so does the end of a suspend.
  return streams_->WaitForKey(
      seconds, [this] { DrawPicture(); }, &at_end_);
}

InputResult StreamConsole::ShowPicture(const Screen& picture, bool ascii) {
  if (ConsoleStreams::Signal() != 0) return InputResult::kSignal;
  const PictureDots dots =
      ascii || !streams_->ShowsBraille() ? PictureDots::kAscii : PictureDots::kBraille;
  if (!in_terminal_ || !out_terminal_) {
    PrintPicture(picture, dots);
    return InputResult::kLine;
  }
  int columns = 0;
  int rows = 0;
  streams_->PictureWindow(&columns, &rows);
  const std::string note = SmallWindowNote(columns, rows);
  if (!screen_control_ || !note.empty()) {
    Write(note);
    PrintPicture(picture, dots);
    return Pause(0);
  }
  FlushOutput();
  picture_ = &picture;
  picture_dots_ = dots;
  DrawPicture();
  const InputResult result = Pause(0);
  streams_->LeavePicture();
  picture_ = nullptr;
  Clear();
  FlushOutput();
  return result;
}

void StreamConsole::PrintPicture(const Screen& picture, PictureDots dots) {
  for (const std::string& row : picture.Render(Screen::kColumns, Screen::kRows, dots)) {
    Write(row);
    Write("\n");
  }
}

std::string StreamConsole::ComposePictureScreen() const {
  int columns = 0;
  int rows = 0;
  streams_->PictureWindow(&columns, &rows);
  // Each row is placed by cursor address, so the last row never scrolls
  // the screen.
  std::string screen = "\x1b[?1049h";
  screen += kClearScreen;
  const std::vector<std::string> lines = picture_->Render(columns, rows, picture_dots_);
  for (std::size_t r = 0; r < lines.size(); ++r) {
    screen += "\x1b[" + std::to_string(r + 1) + ";1H";
    screen += lines[r];
  }
  return screen;
}

void StreamConsole::DrawPicture() {
  if (output_dropped_) return;
  std::string reason;
  if (!streams_->ShowPicture(ComposePictureScreen(), &reason)) DropOutput(reason);
}

std::unique_ptr<Console> NewStreamConsole(int in_fd, int out_fd, int err_fd) {
  // Error lines are repeated on standard error only when it is another file
  // than the output (not the same terminal, pipe or file).
  if (err_fd >= 0 && SameStandardStream(out_fd, err_fd)) err_fd = -1;
  return std::make_unique<StreamConsole>(OpenConsoleStreams(in_fd, out_fd, err_fd));
}

namespace {

// A key's bytes after its first come within this time, as a terminal sends
// them; a key has at most this many.
constexpr auto kKeyRest = std::chrono::milliseconds(25);
constexpr std::size_t kMaxKeyBytes = 32;

// The length of the longest start of |bytes| that ends on a whole UTF-8
// character, so that a character is never split between two writes.
std::size_t WholeCharacters(std::string_view bytes) {
  // A character cut off by the end has at most 3 of its bytes there.
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const std::size_t start = bytes.size() - back;
    if (DecodeUtf8(bytes.substr(start)).cut != 0) return start;
  }
  return bytes.size();
}

}  // namespace

ConsoleStreams::ConsoleStreams() {
  assert(!g_console_live);
  g_console_live = true;
  g_signal = 0;
  if (!g_exit_hook_registered) {
    g_exit_hook_registered = std::atexit(RestoreConsoleAtExit) == 0;
  }
}

ConsoleStreams::~ConsoleStreams() { g_console_live = false; }

void ConsoleStreams::RecordSignal(int number) {
  int none = 0;
  g_signal.compare_exchange_strong(none, number);
}

int ConsoleStreams::Signal() { return g_signal; }

void ConsoleStreams::AskRedraw() { g_redraw_asked = true; }

bool ConsoleStreams::RedrawAsked() { return g_redraw_asked; }

bool ConsoleStreams::PictureShown() { return g_picture_shown; }

void ConsoleStreams::LeavePictureNow() {
  if (g_picture_shown.exchange(false)) WriteToTerminalNow(kLeaveAlternateScreen);
}

bool ConsoleStreams::WriteAllOutput(std::string_view bytes, std::string* reason) {
  while (!bytes.empty()) {
    std::size_t count = 0;
    switch (WriteSome(bytes, &count, reason)) {
      case Written::kSome:
        bytes.remove_prefix(count);
        break;
      case Written::kInterrupted:
        // Once a signal has come the session ends at once: output that
        // would have to wait for its reader (a stalled pipe) is dropped.
        if (Signal() != 0) return false;
        break;
      case Written::kBroken:
      case Written::kFailed:
        return false;
    }
  }
  return true;
}

bool ConsoleStreams::WriteOutput(std::string* bytes, std::string* reason) {
  const std::size_t whole = WritesWholeCharacters() ? WholeCharacters(*bytes) : bytes->size();
  const bool written = WriteAllOutput(std::string_view(*bytes).substr(0, whole), reason);
  bytes->erase(0, whole);
  return written;
}

bool ConsoleStreams::ShowPicture(std::string_view bytes, std::string* reason) {
  bool written = false;
  WithSuspendHeld([&] {
    g_picture_shown = true;
    written = WriteAllOutput(bytes, reason);
  });
  return written;
}

void ConsoleStreams::LeavePicture() {
  WithSuspendHeld([this] {
    std::string reason;
    if (PictureShown() && Signal() == 0 && WriteAllOutput(kLeaveAlternateScreen, &reason)) {
      g_picture_shown = false;
    }
    LeavePictureNow();
    g_redraw_asked = false;  // a suspend since the wait: nothing left to draw
  });
}

void ConsoleStreams::PictureWindow(int* columns, int* rows) const {
  // A terminal that does not tell its size, or tells it as 0 by 0, is
  // taken to be of the picture's own.
  if (!WindowSize(columns, rows) || *columns == 0 || *rows == 0) {
    *columns = Screen::kColumns;
    *rows = Screen::kRows;
  }
}

long long ConsoleStreams::MillisLeft(Deadline until) {
  if (until == Deadline::max()) return -1;
  const auto left = until - std::chrono::steady_clock::now();
  return std::max<long long>(0,
                             std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
}

InputResult ConsoleStreams::WaitForKey(int seconds, const std::function<void()>& redraw,
                                       bool* at_end) {
  if (!EnterKeyMode(redraw != nullptr)) return InputResult::kLine;
  const Deadline deadline = seconds > 0
                                ? std::chrono::steady_clock::now() + std::chrono::seconds(seconds)
                                : Deadline::max();
  std::string key;
  InputResult result = InputResult::kLine;
  for (bool waiting = true; waiting;) {
    // The first byte waits as long as the pause; the rest of a key only as
    // long as a terminal takes to send it.
    const Deadline until = key.empty() ? deadline : std::chrono::steady_clock::now() + kKeyRest;
    switch (NextKeyStep(until, &key)) {
      case KeyStep::kByte:
        waiting = KeyLength(key) > key.size() && key.size() < kMaxKeyBytes;
        break;
      case KeyStep::kNothing:
        break;
      case KeyStep::kRedraw:
        // With a suspend held back, so that one during the redraw asks for
        // the next.
        WithSuspendHeld([&redraw] {
          g_redraw_asked = false;
          if (redraw != nullptr) redraw();
        });
        break;
      case KeyStep::kWholeKey:
      case KeyStep::kTimeout:
        waiting = false;
        break;
      case KeyStep::kSignal:
        result = InputResult::kSignal;
        waiting = false;
        break;
      case KeyStep::kEnd:
        *at_end = true;
        result = key.empty() ? InputResult::kEnd : InputResult::kLine;
        waiting = false;
        break;
      case KeyStep::kLost:
        result = InputResult::kEnd;
        waiting = false;
        break;
    }
  }
  LeaveKeyMode();
  g_redraw_asked = false;  // no redraw asked for outlives the wait
  return result;
}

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
  const Utf8Character character = DecodeUtf8(bytes);
  return character.cut != 0 ? character.cut : character.length;
}

void WriteErrorLine(std::string_view line) {
  WriteToStream(kStandardOutput, line);
  if (!SameStandardStream(kStandardOutput, kStandardError)) WriteToStream(kStandardError, line);
}

// The console on the standard streams, one for every system: the output
// buffer, the answer lines and their echo, the key wait, the picture's
// screen and the words of every failure, written once over the few
// primitives through which each system's ConsoleStreams reaches its streams.
#ifndef PLATFORM_STREAM_CONSOLE_H_
#define PLATFORM_STREAM_CONSOLE_H_

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/answer_lines.h"
#include "platform/platform.h"

/// What a terminal takes to leave the alternate screen and to clear itself.
inline constexpr std::string_view kLeaveAlternateScreen = "\x1b[?1049l";
inline constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";
/// The most bytes a read of standard input takes: answers are short lines,
/// and every byte of the chunk is touched when it is made.
inline constexpr std::size_t kInputChunk = 4 * 1024;

class StreamConsole;  // platform/stream_console.cc, the one caller of what follows

/// The system's side of the stream console: the standard streams, and the
/// handlers that record a signal and put the terminal back (while it lives).
/// Its primitives are for the stream console alone, whose rules (the
/// buffer, the answer lines, the echo, the words of a failure) hold over
/// them on every system.
class ConsoleStreams {
 public:
  virtual ~ConsoleStreams();
  ConsoleStreams(const ConsoleStreams&) = delete;
  ConsoleStreams& operator=(const ConsoleStreams&) = delete;

  // ---- The marks that the system's signal handlers, its console-event
  // thread and its ways out share with the rules. Each is a lock-free
  // atomic: all of these are async-signal-safe.

  /// Records |number| as the signal that ends the session, unless another
  /// was recorded first since the console was opened.
  static void RecordSignal(int number);
  /// Asks the key wait to draw the picture again: the window's size
  /// changed, or a suspend left its screen.
  static void AskRedraw();
  /// Whether the picture's alternate screen is shown: while it is, every
  /// way out leaves it.
  static bool PictureShown();
  /// Leaves the picture's alternate screen at once, when it is still shown,
  /// through the system's WriteToTerminalNow: for the ways out. Only the
  /// first of them that comes writes what leaves it.
  static void LeavePictureNow();

 protected:
  /// Opens the one console that may live at a time, with no signal
  /// recorded yet; from the first one on, an exit puts the console back
  /// (RestoreConsoleNow) as well.
  ConsoleStreams();

  /// What one write of the output came to.
  enum class Written {
    kSome,         ///< the first |*count| bytes went out
    kInterrupted,  ///< nothing went out yet: a signal may have come, or no room
    kBroken,       ///< the reader has gone
    kFailed,       ///< the stream failed, for the reason given
  };
  /// What one step of a key wait came to.
  enum class KeyStep {
    kByte,      ///< one more byte of a key came
    kWholeKey,  ///< a whole key was pressed
    kNothing,   ///< no key (a key release, a read a signal ended): wait on
    kRedraw,    ///< the picture must be drawn again (a new size, AskRedraw): wait on
    kTimeout,   ///< the deadline passed
    kSignal,    ///< a signal came
    kEnd,       ///< standard input ended
    kLost,      ///< the wait itself failed: no key will come
  };
  using Deadline = std::chrono::steady_clock::time_point;

  /// The whole milliseconds left until |until|: 0 once fewer are left, -1
  /// for no limit (Deadline::max()).
  static long long MillisLeft(Deadline until);
  /// The number of the signal recorded first, or 0.
  static int Signal();
  /// Whether AskRedraw asked for a redraw that the key wait has not made.
  static bool RedrawAsked();

 private:
  friend class StreamConsole;

  // ---- The rules over the primitives, for the stream console.

  /// Writes all of |bytes| to standard output. False once the output is
  /// lost: |*reason| says why ("No space left on device"), unless the reader
  /// went (a broken pipe: the session goes on quietly) or a signal came
  /// while the write waited, which drops the output, also after a part of it.
  bool WriteAllOutput(std::string_view bytes, std::string* reason);
  /// Writes |*bytes| to standard output as WriteAllOutput does and takes
  /// what was written out of it: all of it, or, where the system writes
  /// whole characters only, all but the first bytes of a character whose
  /// last bytes have not come yet, which go with the next write.
  bool WriteOutput(std::string* bytes, std::string* reason);
  /// Waits up to |seconds| (0: no limit) for one unechoed key: kLine (a key
  /// or the time limit), kEnd (|*at_end| set when the input ended), kSignal.
  /// |redraw|, when given, runs when the picture must be drawn again: the
  /// window's size changed, or a suspend (Ctrl-Z) left its screen. A key is
  /// consumed whole, the bytes of an escape sequence or a character
  /// included, so that keys typed after it stay queued.
  InputResult WaitForKey(int seconds, const std::function<void()>& redraw, bool* at_end);
  /// Writes |bytes|, which enter the alternate screen and draw the picture
  /// on it, to the output terminal; from then on every way out leaves that
  /// screen. False once the output is lost, as WriteAllOutput says.
  bool ShowPicture(std::string_view bytes, std::string* reason);
  /// Leaves the alternate screen when it is shown: through the output
  /// while no signal has come; after a signal, or when that write fails, at
  /// once, without waiting long for a terminal whose output is stopped.
  void LeavePicture();
  /// The output terminal's window in cells, as the picture fills it: the
  /// picture's own size when the terminal does not tell it.
  void PictureWindow(int* columns, int* rows) const;

  // ---- The primitives each system supplies; only the rules call them.

  /// Whether standard input, and standard output, is a terminal.
  virtual bool InIsTerminal() const = 0;
  virtual bool OutIsTerminal() const = 0;
  /// Whether the output terminal takes the escape sequences that clear the
  /// screen and place the cursor.
  virtual bool TakesScreenControl() const = 0;
  /// Whether the output can show braille dots (UTF-8).
  virtual bool ShowsBraille() const = 0;

  /// Whether the output takes whole characters only.
  virtual bool WritesWholeCharacters() const { return false; }
  /// Writes a first part of |bytes| (not empty), as much as the stream
  /// takes at once, waiting for room where it may block until a signal
  /// comes; |*count| the bytes that went out, |*reason| when it failed.
  virtual Written WriteSome(std::string_view bytes, std::size_t* count, std::string* reason) = 0;
  /// Whether the console's own lines must go out before error lines, as
  /// the system cannot tell that both streams reach one reader.
  virtual bool ErrorFollowsOutput() const = 0;
  /// Writes |bytes| to standard error, when the console has it (another
  /// file than the output); otherwise nothing.
  virtual void WriteError(std::string_view bytes) = 0;

  /// Reads the next piece of input into |*lines|: kLine, kSignal, or kEnd
  /// (|*reason| set when the stream could not be read: "Is a directory").
  virtual InputResult ReadInput(AnswerLines* lines, std::string* reason) = 0;
  /// Puts the input terminal in the key wait's mode: each key counts at
  /// once and is not shown (a signal key stays a signal), and, with
  /// |window_changes|, a change of the window's size is reported. False
  /// when the terminal cannot be put so: there is no wait.
  virtual bool EnterKeyMode(bool window_changes) = 0;
  /// Puts the input terminal back as EnterKeyMode found it.
  virtual void LeaveKeyMode() = 0;
  /// One step of a key wait, until |until| at most (Deadline::max(): no
  /// limit): reads at most one byte (appended to |*key|) or one key, or
  /// tells that the picture must be drawn again.
  virtual KeyStep NextKeyStep(Deadline until, std::string* key) = 0;

  /// The output terminal's window in cells; false when it does not tell.
  virtual bool WindowSize(int* columns, int* rows) const = 0;
  /// Runs |step| with a suspend (Ctrl-Z) held back, where the system has
  /// one, so that the exit paths never see the picture's state half changed.
  virtual void WithSuspendHeld(const std::function<void()>& step) { step(); }
};

/// The system's streams |in_fd|, |out_fd| and |err_fd| (-1: none, as when
/// it is the output's own file).
std::unique_ptr<ConsoleStreams> OpenConsoleStreams(int in_fd, int out_fd, int err_fd);

/// The system's own: puts the console back as the program found it, at
/// once (the picture's screen left, the input's mode, the output's), on a
/// way out. Only async-signal-safe calls, as a crash handler runs it too.
void RestoreConsoleNow();

/// The system's own, for the ways out: writes |bytes| to the output
/// terminal at once, without waiting long for one whose output is stopped.
/// Only async-signal-safe calls.
void WriteToTerminalNow(std::string_view bytes);

/// Whether the standard streams |a| and |b| lead to the same file, pipe or
/// terminal, so that a line written to both would show twice.
bool SameStandardStream(int a, int b);

#endif  // PLATFORM_STREAM_CONSOLE_H_

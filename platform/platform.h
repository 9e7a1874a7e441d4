// The services the programs take from the machine: console, clock, files of
// the current directory and the random generator, each behind a small
// interface with a real implementation and a test fake.
#ifndef PLATFORM_PLATFORM_H_
#define PLATFORM_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Screen;  // platform/screen.h

/// The longest answer line kept: a longer one is refused unread.
inline constexpr std::size_t kMaxAnswerBytes = 64 * 1024;

/// What a wait for input ended with.
enum class InputResult {
  kLine,     ///< a line (or a key) was read
  kEnd,      ///< standard input is at its end
  kSignal,   ///< SIGINT, SIGTERM or SIGHUP arrived; see Console::PendingSignal
  kTooLong,  ///< the line ran past kMaxAnswerBytes; it was not kept
};

/// The text console: standard output and standard input, a terminal or a pipe.
class Console {
 public:
  virtual ~Console() = default;

  /// Writes |bytes| to the console as they stand (line ends included).
  virtual void Write(std::string_view bytes) = 0;

  /// Clears the screen in a terminal; writes nothing to a pipe.
  virtual void Clear() = 0;

  /// Sounds the audible alarm (the byte 0x07).
  virtual void Bell() = 0;

  /// Reads one answer line into |*line| without its line end (LF, with a
  /// CR before it dropped). When standard input is not a terminal the line
  /// and a line end are echoed to the console, as the screen would show them.
  /// A line longer than kMaxAnswerBytes gives kTooLong as soon as it runs
  /// past the limit (only a line end is echoed); the rest of it is skipped
  /// without being kept, and the next call reads the line after it.
  virtual InputResult ReadLine(std::string* line) = 0;

  /// Waits up to |seconds| seconds (0: no limit) for one key, in raw mode
  /// and without echo; the key is consumed. Returns at once when standard
  /// input is not a terminal. Returns kSignal when a signal ended the wait.
  virtual InputResult Pause(int seconds) = 0;

  /// Shows |picture|, the graphics screen. In a terminal (both streams) it
  /// is drawn on the alternate screen, mapped onto the whole window (at
  /// least 80 by 20; Screen::Render) and drawn again when the window's size
  /// changes, until a key is pressed; then the normal screen is restored and
  /// cleared. Otherwise its 25 rows are printed as lines (after a line that
  /// says so in a terminal too small for it, then the key wait) and a pipe
  /// returns at once. The dots are ASCII when |ascii| asks for it or the
  /// console cannot show braille (a locale whose character set is not
  /// UTF-8, a console without a UTF-8 code page).
  virtual InputResult ShowPicture(const Screen& picture, bool ascii) = 0;

  /// The number of the signal that interrupted the program, or 0.
  virtual int PendingSignal() const = 0;

  /// Writes |bytes| (lines of an error report) to standard error as well,
  /// when standard error is not the same file as the console's output; a
  /// console without a separate error stream writes nothing.
  virtual void WriteError(std::string_view /*bytes*/) {}

  /// Why output to the console failed ("standard output: cannot write: No
  /// space left on device"), or empty while it works. A broken pipe (the
  /// reader has gone) is no failure: that output is dropped quietly.
  virtual std::string OutputFailure() const { return {}; }

  /// Why standard input could not be read ("standard input: cannot read: Is
  /// a directory"), or empty: a read that gives kEnd for such a stream is no
  /// end of the answers but this failure.
  virtual std::string InputFailure() const { return {}; }
};

/// A moment of the clock, in local time.
struct ClockTime {
  int year = 0;    ///< full year, such as 2001
  int month = 0;   ///< 1..12
  int day = 0;     ///< 1..31
  int hour = 0;    ///< 0..23
  int minute = 0;  ///< 0..59
  int second = 0;  ///< 0..59
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockTime Now() = 0;
};

/// Free room at the end of an output buffer: |size| bytes from |next|.
/// Bytes copied there, with |next| moved on and |size| down by as many,
/// count as written.
struct BufferRoom {
  char* next = nullptr;
  std::size_t size = 0;
};

/// A file being written, created or emptied by Files::Create.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  /// Writes |bytes|, which may wait in a buffer until Flush or Close; on
  /// failure returns false and fills |*err| with the reason. Bytes that fit
  /// the free room of the buffer are copied there at once.
  bool Write(std::string_view bytes, std::string* err) {
    if (!bytes.empty() && bytes.size() <= room_.size) {
      std::memcpy(room_.next, bytes.data(), bytes.size());
      room_.next += bytes.size();
      room_.size -= bytes.size();
      return true;
    }
    return WriteBeyondRoom(bytes, err);
  }
  /// Hands every buffered byte to the file. Returns false and fills |*err|
  /// when they could not be written.
  virtual bool Flush(std::string* err) = 0;
  /// Flushes and closes the file, which lets go of its hold; further writes
  /// fail. Returns false and fills |*err| when the data could not be written.
  virtual bool Close(std::string* err) = 0;
  /// Flushes, then reads the file's whole content from its start into
  /// |*content| through the file as it was created, never through its name
  /// (which may lead to another file by now). Returns false and fills |*err|
  /// when it cannot be read, or once the file is closed.
  virtual bool ReadBack(std::string* content, std::string* err) = 0;
  /// The free room of the file's buffer, which a writer may fill directly
  /// (none while the file keeps no buffer, and once it is closed). It moves
  /// whenever the file is written, flushed or closed.
  BufferRoom* room() { return &room_; }

 protected:
  /// Write for bytes that do not fit the free room (or none).
  virtual bool WriteBeyondRoom(std::string_view bytes, std::string* err) = 0;

  BufferRoom room_;
};

/// Files of the current directory.
class Files {
 public:
  virtual ~Files() = default;
  /// Reads the whole file |name| into |*content|. Returns false and fills
  /// |*err| with the reason ("No such file or directory", "Is a directory",
  /// "not a regular file", "larger than 64 MiB") when it cannot be read. A
  /// symbolic link to a regular file is followed. Where the system tells
  /// case in names, a name that does not exist as it stands reads the one
  /// file whose name equals it without regard to ASCII case; two or more
  /// such files are refused ("more than one file has this name in another
  /// case: A.PAR, a.par"). The file read is remembered as an input:
  /// CreateAll never empties it.
  virtual bool Read(const std::string& name, std::string* content, std::string* err) = 0;
  /// Creates the files |names| for writing, all or nothing: the one way
  /// every file a session writes (the reports, the picture) is made. Each
  /// name is opened, or made when it does not exist, and checked first; only
  /// when every one of them is open are the existing ones emptied. Each file
  /// is held while its OutputFile lives (until Close): another session
  /// cannot create it meanwhile, and the system lets go of the hold when the
  /// process ends, however it ends. On success |*files| holds one file per
  /// name, in order. Otherwise returns false, sets |*failed| to the index of
  /// the name that failed and fills |*err| with the reason; no existing file
  /// was changed and none made is left behind. A name is refused and left as
  /// it is when it is a symbolic link ("the name is a symbolic link"), not a
  /// regular file ("not a regular file"), held by another session ("the
  /// file is in use by another session"), or the same file as one this
  /// object has read ("the same file as the input file NAME"), whatever
  /// name it goes by. A name holding a NUL is refused ("Invalid argument")
  /// by Read and CreateAll.
  virtual bool CreateAll(const std::vector<std::string>& names,
                         std::vector<std::unique_ptr<OutputFile>>* files, std::size_t* failed,
                         std::string* err) = 0;
  /// CreateAll for the one file |name|: the file, or null with |*err| filled.
  std::unique_ptr<OutputFile> Create(const std::string& name, std::string* err);
  /// True when |name| can only mean a file of this directory: it holds no
  /// folder separator ('/' or '\\'), and, on a system where such names lead
  /// elsewhere, no drive or stream colon and no device name (CON, NUL...).
  virtual bool IsPlainName(std::string_view name) const;
  /// Whether |path| names an existing file: a relative path in the
  /// directory, an absolute one as it stands (the installed samples). A
  /// platform that cannot tell answers false.
  virtual bool Exists(const std::string& /*path*/) { return false; }
};

/// The uniform pseudo-random generator of the verification readings.
class Random {
 public:
  virtual ~Random() = default;
  virtual void Seed(std::uint32_t seed) = 0;
  /// The next number, uniform in [0, 1).
  virtual float NextUniform() = 0;
};

/// The seam through which every stage reaches the machine: main installs the
/// real services, test fixtures install fakes.
struct Platform {
  Console* console = nullptr;
  Clock* clock = nullptr;
  Files* files = nullptr;
  Random* random = nullptr;
  /// Where the sample experiments are installed, as the running program
  /// finds them from its own location; null for the folder the build was
  /// configured with.
  std::string (*samples_folder)() = nullptr;
};

/// The folder of the installed sample experiments: the platform's answer,
/// or the one the build was configured with (KH_SAMPLES_DIR).
std::string SamplesFolder();

/// The line that reports a write that failed: "NAME: cannot write: REASON".
std::string CannotWrite(std::string_view name, std::string_view reason);

/// The installed platform. Every pointer is set before a session runs.
Platform& CurrentPlatform();

/// Installs |platform| and returns the one it replaces.
Platform InstallPlatform(const Platform& platform);

#endif  // PLATFORM_PLATFORM_H_

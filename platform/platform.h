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
  kSignal,   ///< SIGINT, SIGTERM, SIGHUP or SIGQUIT arrived; see Console::PendingSignal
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

/// A file being written, created or emptied by Files::CreateAll.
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

/// What tells one file from another, whatever name it goes by: the device
/// (or volume) and the file's number on it.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t number = 0;
  bool operator==(const FileIdentity&) const = default;
};

/// How a primitive of Files failed. Files words each kind itself; only
/// kSystem and kMissing come with the system's reason.
enum class FileFault {
  kNone,           ///< no failure
  kSystem,         ///< the system refused, for the reason given
  kMissing,        ///< no file has the name (the reason is the system's)
  kExists,         ///< the name exists, where a new file was to be made
  kLink,           ///< the name is a symbolic link, never followed to write
  kNotRegular,     ///< a FIFO, a socket, a device: no file to read or write
  kHeldElsewhere,  ///< another session holds the file
  kTooLarge,       ///< larger than the bound of a read
};

/// A file that Files::OpenOutput opened for writing.
struct OpenedOutput {
  std::unique_ptr<OutputFile> file;  ///< the open file; closing it lets the hold go
  FileIdentity identity;             ///< the file opened (known also when it was held elsewhere)
  bool identified = false;           ///< |identity| is known
  bool made = false;                 ///< this open made the file
  bool empty = false;                ///< it held no bytes when it was opened
};

/// How the rules of Files open a name that exists or does not.
enum class OpenMode {
  kOpenOrMake,    ///< open the file, or make it when there is none
  kMakeNew,       ///< make a new file: an existing name is kExists
  kOpenExisting,  ///< open the file only: a missing one is kMissing
};

class ReplacementFile;

/// Files of the current directory. The rules that every file of a session
/// follows (which files are refused and with which words, the order of the
/// checks, all or nothing, the hold, the bound of an input) are written
/// once here, over a few primitives each system supplies; the test fakes
/// supply the same primitives, so that their tests run these rules.
class Files {
 public:
  virtual ~Files() = default;

  /// The largest input file read.
  static constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;

  /// Reads the whole file |name| into |*content|. Returns false and fills
  /// |*err| with the reason ("No such file or directory", "Is a directory",
  /// "not a regular file", "larger than 64 MiB") when it cannot be read. A
  /// symbolic link to a regular file is followed. Where the system tells
  /// case in names, a name that does not exist as it stands reads the one
  /// file whose name equals it without regard to ASCII case; two or more
  /// such files are refused ("more than one file has this name in another
  /// case: A.PAR, a.par"). The file read is remembered as an input:
  /// CreateAll never empties it.
  bool Read(const std::string& name, std::string* content, std::string* err);

  /// Creates the files |names| for writing, all or nothing: the one way
  /// every file a session writes is made. On success |*files| holds one
  /// open file per name, in order; otherwise returns false, sets |*failed|
  /// to the index of the name that failed and fills |*err| with the reason.
  /// - Each name is opened, or made when it does not exist, and held while
  ///   its OutputFile lives (until Close): another session cannot create it
  ///   meanwhile, and the system lets go of the hold when the process ends,
  ///   however it ends.
  /// - A name is refused and left as it is when it is a symbolic link ("the
  ///   name is a symbolic link"), not a regular file ("not a regular file"),
  ///   held by another session ("the file is in use by another session"),
  ///   the same file as an earlier name of |names| ("the same file as NAME")
  ///   or as a file this object has read ("the same file as the input file
  ///   NAME"), whatever name it goes by; a name holding a NUL is refused
  ///   ("Invalid argument").
  /// - Nothing is emptied before every name is open, held and checked. Then
  ///   the files that hold bytes are emptied in order, except the last
  ///   |kept| names, which are neither made nor emptied: each keeps its
  ///   content until a ReplacementFile takes its place, and the file of one
  ///   that does not exist is null.
  /// - On failure every file made by this call that it holds is removed; a
  ///   file whose hold it did not get is never removed. A failure before the
  ///   emptying leaves every existing file as it was; an emptying that fails
  ///   (the system's own fault, as every check that can refuse a file is
  ///   made before) leaves the files before it empty and the others as they
  ///   were.
  /// - With |fresh|, the fresh file of each kept name (CreateReplacement)
  ///   is made, in order, once every name is open and before anything is
  ///   emptied: a folder in which one cannot be made fails the call there.
  ///   On success |*fresh| holds them; on failure it is empty and they are
  ///   gone.
  bool CreateAll(const std::vector<std::string>& names,
                 std::vector<std::unique_ptr<OutputFile>>* files, std::size_t* failed,
                 std::string* err, std::size_t kept = 0,
                 std::vector<std::unique_ptr<ReplacementFile>>* fresh = nullptr);
  /// CreateAll for the one file |name|: the file, or null with |*err| filled.
  std::unique_ptr<OutputFile> Create(const std::string& name, std::string* err);

  /// A new file of the folder, under a fresh name (FreshName), that takes
  /// the place of |name| only when ReplacementFile::Commit is called, once
  /// it is whole; until then |name| is left as it is. The fresh file is
  /// held while it lives. A fresh name of |name| that another session
  /// holds is left to it; one that no session holds (a leftover of a
  /// session that was killed) is removed. Null with |*err| filled when no
  /// fresh file can be made.
  std::unique_ptr<ReplacementFile> CreateReplacement(const std::string& name, std::string* err);
  /// The fresh name of try |attempt| (0, 1, ...) for a replacement of |name|.
  static std::string FreshName(const std::string& name, int attempt);

  /// True when |name| can only mean a file of this directory: it holds no
  /// folder separator ('/' or '\\'), and, on a system where such names lead
  /// elsewhere, no drive or stream colon and no device name (CON, NUL...).
  virtual bool IsPlainName(std::string_view name) const;
  /// Whether |path| names an existing file: a relative path in the
  /// directory, an absolute one as it stands (the installed samples). A
  /// platform that cannot tell answers false.
  virtual bool Exists(const std::string& /*path*/) { return false; }

 protected:
  // ---- The primitives each system supplies; only the rules above call
  // them (and a test's pass-through Files, by friendship).

  /// Reads the file |name| (a symbolic link followed) whole into |*content|
  /// without waiting on a FIFO or a device; |*identity| is the file read.
  /// kTooLarge for a file of more than |limit| bytes, also one that grows
  /// while it is read.
  virtual FileFault ReadWhole(const std::string& name, std::size_t limit, std::string* content,
                              FileIdentity* identity, std::string* reason) = 0;
  /// The names of the folder's files, in any order, where the system tells
  /// case in names; none where its names are the same in any case (the open
  /// finds a name in another case itself).
  virtual std::vector<std::string> FolderNames() = 0;
  /// Opens the existing file |name| to be written and read back (kMissing
  /// when there is none), or, with |make|, makes it (kExists when the name
  /// is taken): the name itself and never what a link leads to (kLink),
  /// without waiting (kNotRegular for a FIFO or a device). Where the
  /// system's open takes the hold as well (Windows), a file another holds
  /// is kHeldElsewhere, with its identity when the system tells it.
  virtual FileFault OpenOutput(const std::string& name, bool make, OpenedOutput* opened,
                               std::string* reason) = 0;
  /// Takes the hold on |opened|; false when another session holds it. The
  /// hold belongs to |opened|'s own open file and lasts until it is closed.
  virtual bool Hold(OpenedOutput* opened) = 0;
  /// Whether |name| still leads to the file |identity|, which a removal
  /// while it was being opened would have taken from it.
  virtual bool StillNamed(const std::string& name, const FileIdentity& identity) = 0;
  /// Empties |opened|, which is held, so that it takes what is written next.
  virtual bool Empty(const std::string& name, OpenedOutput* opened, std::string* reason) = 0;
  /// Removes |opened|, a file this object made (or a leftover) and holds, when |name| still
  /// leads to it, and lets it go: removed before the hold goes, so that
  /// another session that holds it by then keeps it.
  virtual void Discard(const std::string& name, OpenedOutput* opened) = 0;
  /// Gives |source|, the file |from| that this object made and holds, the
  /// name |to| in place of the file there. |target|, when given, holds that
  /// file: a system that will not rename over an open file closes it first.
  /// |source| stays open, so that a failed rename can still discard it.
  virtual bool Rename(const std::string& from, OpenedOutput* source, const std::string& to,
                      OutputFile* target, std::string* reason) = 0;

  /// What a name comes to that neither opened as an existing file nor
  /// could be made, twice: a file made and removed by another between the
  /// opens each time (kExists), or, where the system shows a link that
  /// leads nowhere so (Wine), kLink.
  virtual FileFault NeverSettled() const { return FileFault::kExists; }

 private:
  friend class ReplacementFile;   // discards and renames its fresh file
  friend class PassThroughFiles;  // tests/support: another Files' primitives, watched

  // A file read, by its identity and the name it was read by.
  struct Input {
    FileIdentity identity;
    std::string name;
  };
  // Opens |name| as |mode| says, by the primitive's two opens.
  FileFault OpenAs(const std::string& name, OpenMode mode, OpenedOutput* opened,
                   std::string* reason);
  // Removes |fresh| when it exists and no session holds it; true when it did.
  bool RemoveLeftover(const std::string& fresh);
  // Makes and holds the fresh file |fresh|: kExists when the name is taken.
  FileFault MakeFresh(const std::string& fresh, OpenedOutput* opened, std::string* reason);
  // Opens and holds |names|[index] for CreateAll; fills |*err| on failure.
  bool OpenHeld(const std::vector<std::string>& names, std::size_t index, OpenMode mode,
                const std::vector<OpenedOutput>& earlier, OpenedOutput* opened, std::string* err);

  std::vector<Input> inputs_;  // every file read, for CreateAll to refuse
};

/// A file written under a fresh name of the folder, to take the place of
/// its name when whole. Made by Files::CreateReplacement; the fresh file is
/// removed when the object goes without Commit.
class ReplacementFile {
 public:
  ReplacementFile(Files* files, std::string name, std::string fresh_name, OpenedOutput opened)
      : files_(files),
        name_(std::move(name)),
        fresh_name_(std::move(fresh_name)),
        opened_(std::move(opened)) {}
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  /// The file to write, under its fresh name.
  OutputFile* file() { return opened_.file.get(); }
  /// Closes the file and gives it its name, in place of the file there,
  /// which |held| (when given) holds and which is let go. On failure returns
  /// false, fills |*err|, removes the fresh file and leaves |name| as it was.
  bool Commit(std::unique_ptr<OutputFile>* held, std::string* err);

 private:
  Files* files_;
  std::string name_;
  std::string fresh_name_;
  OpenedOutput opened_;
  bool committed_ = false;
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

/// The line that reports a read that failed: "NAME: cannot read: REASON".
std::string CannotRead(std::string_view name, std::string_view reason);

/// The installed platform. Every pointer is set before a session runs.
Platform& CurrentPlatform();

/// Installs |platform| and returns the one it replaces.
Platform InstallPlatform(const Platform& platform);

#endif  // PLATFORM_PLATFORM_H_

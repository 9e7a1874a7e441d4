// Test-only fakes of the platform services: a scripted console that keeps a
// transcript, a fixed clock and files held in memory.
#ifndef TESTS_SUPPORT_FAKE_PLATFORM_H_
#define TESTS_SUPPORT_FAKE_PLATFORM_H_

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "session/program_variant.h"
#include "session/session_state.h"

/// Plays answer lines as a pipe does: each line read is echoed with a line
/// end into the transcript; when the script runs out it behaves like a
/// closed standard input. Pauses return at once and are recorded. A picture
/// goes into the transcript as its 25 rows, in braille unless ASCII is asked
/// for, whatever the locale of the tests.
class ScriptedConsole : public Console {
 public:
  explicit ScriptedConsole(std::vector<std::string> answers = {});

  void Write(std::string_view bytes) override { transcript_.append(bytes); }
  void Clear() override { ++clears_; }
  void Bell() override { transcript_.push_back('\a'); }
  InputResult ReadLine(std::string* line) override;
  InputResult Pause(int seconds) override;
  InputResult ShowPicture(const Screen& picture, bool ascii) override;
  int PendingSignal() const override { return pending_signal_; }

  /// Makes the next wait (ReadLine, Pause or picture) end with signal |n|.
  void RaiseSignalAtNextWait(int n) { signal_at_next_wait_ = n; }
  /// Records signal |n| at once, as one that arrives outside any wait.
  void RaiseSignalNow(int n) { pending_signal_ = n; }
  /// Makes reading answer |n| (counted from 0) run out of memory.
  void RunOutOfMemoryAtAnswer(std::size_t n) { out_of_memory_at_ = n; }
  /// Calls |hook| whenever an answer line is asked for, before it is read.
  void OnReadLine(std::function<void()> hook) { on_read_line_ = std::move(hook); }

  const std::string& transcript() const { return transcript_; }
  const std::vector<int>& pauses() const { return pauses_; }
  int clears() const { return clears_; }
  /// A copy of the last picture shown, or null.
  const Screen* picture() const { return picture_.get(); }
  std::size_t answers_left() const { return answers_.size() - next_; }

 private:
  std::vector<std::string> answers_;
  std::size_t next_ = 0;
  std::string transcript_;
  std::vector<int> pauses_;
  int clears_ = 0;
  std::unique_ptr<Screen> picture_;
  int signal_at_next_wait_ = 0;
  int pending_signal_ = 0;
  std::size_t out_of_memory_at_ = static_cast<std::size_t>(-1);
  std::function<void()> on_read_line_;
};

/// A clock that always shows the same moment.
class FixedClock : public Clock {
 public:
  explicit FixedClock(ClockTime time) : time_(time) {}
  ClockTime Now() override { return time_; }
  void Set(ClockTime time) { time_ = time; }

 private:
  ClockTime time_;
};

/// Files held in memory, under the same rules as the real ones (Files):
/// this fake supplies only the primitives. Each name leads to a file of its
/// own, or to the same file as another name (Link), as on disk; a name given
/// new content (Put) leads to a new file, while a file still open goes on
/// writing its own. A name can be made to fail on creation, to be held by
/// another session, to fail its emptying, or to fail writing once a number
/// of bytes has been written (or once only), to be renamed to, or the
/// folder itself can be removed; a replacement's fresh file fails as the
/// name it replaces. A file held by an open file of this object is held
/// for every other open, as on disk.
class MemoryFiles : public Files {
 public:
  bool Exists(const std::string& path) override { return Has(path); }

  void Put(const std::string& name, std::string content) {
    files_[name] = std::make_shared<std::string>(std::move(content));
  }
  /// Makes |name| a second name of the file |existing| (a hard link).
  void Link(const std::string& name, const std::string& existing) {
    files_[name] = files_.at(existing);
  }
  bool Has(const std::string& name) const { return files_.count(name) != 0; }
  /// The content of |name| (empty when it does not exist).
  std::string Get(const std::string& name) const;
  std::vector<std::string> Names() const;
  /// The names of replacements' fresh files that are still there.
  std::vector<std::string> FreshNames() const;

  void FailCreate(const std::string& name) { fail_create_.insert(name); }
  /// Makes |name| held by another session, so that creating it fails.
  void HoldElsewhere(const std::string& name) {
    std::shared_ptr<std::string>& file = files_[name];
    if (file == nullptr) file = std::make_shared<std::string>();
    held_.insert(file.get());
  }
  /// Makes the emptying of |name| fail ("Input/output error").
  void FailEmpty(const std::string& name) { fail_empty_.insert(name); }
  /// Closing |name| fails ("Input/output error"), though the file is closed.
  void FailClose(const std::string& name) { fail_close_.insert(name); }
  /// Writes to |name| fail once it holds |bytes| bytes ("No space left on device").
  void FailWritesAfter(const std::string& name, std::size_t bytes) { fail_after_[name] = bytes; }
  /// The one write that would take |name| past |bytes| bytes fails, writing
  /// nothing ("Input/output error"); the writes after it succeed.
  void FailOneWriteAfter(const std::string& name, std::size_t bytes) {
    fail_once_after_[name] = bytes;
  }
  /// Giving a file the name |name| fails ("Permission denied").
  void FailRenameTo(const std::string& name) { fail_rename_.insert(name); }
  /// The folder is removed: no file can be opened or made in it any more.
  void RemoveFolder() { folder_removed_ = true; }
  /// Calls |hook| whenever an output file is closed.
  void OnClose(std::function<void()> hook) { on_close_ = std::move(hook); }
  /// Files opened from now on keep |bytes| in a buffer, as the real files
  /// do, which only Flush, Close and ReadBack hand on; none by default.
  void BufferWrites(std::size_t bytes) { buffer_ = bytes; }
  /// Calls |hook| with the name of every output file opened, and of every
  /// name a file is renamed to.
  void OnOpen(std::function<void(const std::string&)> hook) { on_open_ = std::move(hook); }
  void OnRename(std::function<void(const std::string&)> hook) { on_rename_ = std::move(hook); }

 protected:
  FileFault ReadWhole(const std::string& name, std::size_t limit, std::string* content,
                      FileIdentity* identity, std::string* reason) override;
  std::vector<std::string> FolderNames() override { return {}; }
  FileFault OpenOutput(const std::string& name, bool make, OpenedOutput* opened,
                       std::string* reason) override;
  bool Hold(OpenedOutput* opened) override;
  bool StillNamed(const std::string& name, const FileIdentity& identity) override;
  bool Empty(const std::string& name, OpenedOutput* opened, std::string* reason) override;
  void Discard(const std::string& name, OpenedOutput* opened) override;
  bool Rename(const std::string& from, OpenedOutput* source, const std::string& to,
              OutputFile* target, std::string* reason) override;

 private:
  friend class MemoryOutputFile;
  // The name a failure set for |name| is looked up by: the name a fresh
  // file replaces, or |name| itself.
  static std::string FailureName(const std::string& name);

  std::map<std::string, std::shared_ptr<std::string>> files_;
  std::set<std::string> fail_create_;
  std::set<const std::string*> held_;  // files held by another session
  std::set<std::string> fail_empty_;
  std::set<std::string> fail_close_;
  std::map<std::string, std::size_t> fail_after_;
  std::map<std::string, std::size_t> fail_once_after_;
  std::set<std::string> fail_rename_;
  bool folder_removed_ = false;
  // Files held by this object's own open files, which share the set.
  std::shared_ptr<std::set<const std::string*>> held_here_ =
      std::make_shared<std::set<const std::string*>>();
  std::function<void()> on_close_;
  std::function<void(const std::string&)> on_open_;
  std::function<void(const std::string&)> on_rename_;
  std::size_t buffer_ = 0;
};

/// Installs the fakes for the lifetime of the object and restores the
/// platform before it afterwards.
class FakePlatform {
 public:
  explicit FakePlatform(std::vector<std::string> answers = {},
                        ClockTime time = {2001, 3, 15, 14, 5, 30});
  ~FakePlatform();

  ScriptedConsole console;
  FixedClock clock;
  MemoryFiles files;
  MersenneRandom random;

 private:
  Platform previous_;
};

/// A line sink that keeps everything it is handed.
class StringSink : public LineSink {
 public:
  bool Write(std::string_view bytes, std::string* /*err*/) override {
    text.append(bytes);
    return true;
  }
  std::string text;
};

/// Compares two texts line by line and adds a test failure naming the first
/// line that differs.
void ExpectLines(const std::vector<std::string>& expected, const std::vector<std::string>& actual);

/// Splits |text| into lines at LF (the last line may lack its LF).
std::vector<std::string> SplitLines(const std::string& text);

/// Reads a file of the source tree, relative to its top folder.
std::string ReadSourceFile(const std::string& relative_path);

#endif  // TESTS_SUPPORT_FAKE_PLATFORM_H_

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

/// Files held in memory. Each name leads to a file of its own, or to the
/// same file as another name (Link), as on disk; a name given new content
/// (Put) leads to a new file, while a file still open goes on writing its
/// own. A name can be made to fail on creation, to be held by another
/// session, or to fail writing once a number of bytes has been written.
class MemoryFiles : public Files {
 public:
  bool Read(const std::string& name, std::string* content, std::string* err) override;
  bool CreateAll(const std::vector<std::string>& names,
                 std::vector<std::unique_ptr<OutputFile>>* files, std::size_t* failed,
                 std::string* err) override;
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

  void FailCreate(const std::string& name) { fail_create_.insert(name); }
  /// Makes |name| held by another session, so that creating it fails.
  void HoldElsewhere(const std::string& name) { held_.insert(name); }
  /// Writes to |name| fail once it holds |bytes| bytes ("No space left on device").
  void FailWritesAfter(const std::string& name, std::size_t bytes) { fail_after_[name] = bytes; }
  /// Calls |hook| whenever an output file is closed.
  void OnClose(std::function<void()> hook) { on_close_ = std::move(hook); }
  /// Files created from now on keep |bytes| in a buffer, as the real files
  /// do, which only Flush, Close and ReadBack hand on; none by default.
  void BufferWrites(std::size_t bytes) { buffer_ = bytes; }

 private:
  friend class MemoryOutputFile;
  std::map<std::string, std::shared_ptr<std::string>> files_;
  // Every file read, with the name it was read by.
  std::vector<std::pair<std::shared_ptr<std::string>, std::string>> read_;
  std::set<std::string> fail_create_;
  std::set<std::string> held_;
  std::map<std::string, std::size_t> fail_after_;
  std::function<void()> on_close_;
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

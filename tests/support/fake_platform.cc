// Test-only fakes of the platform services.
#include "tests/support/fake_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <new>
#include <sstream>

ScriptedConsole::ScriptedConsole(std::vector<std::string> answers) : answers_(std::move(answers)) {}

// The hook runs before the signal test, so a signal it arms interrupts this same wait. An
// interrupted wait uses up no answer: the next call gets it. Once the answers run out, each
// further call returns kEnd.
InputResult ScriptedConsole::ReadLine(std::string* line) {
  if (on_read_line_) on_read_line_();
  if (signal_at_next_wait_ != 0) {
    pending_signal_ = signal_at_next_wait_;
    signal_at_next_wait_ = 0;
    return InputResult::kSignal;
  }
  if (next_ >= answers_.size()) return InputResult::kEnd;
  // Thrown before next_ moves on, so the answer is not consumed.
  if (next_ == out_of_memory_at_) throw std::bad_alloc();
  *line = answers_[next_++];
  // Echoes the answer as a terminal would, so that tests can search the transcript for a prompt
  // followed by its answer.
  transcript_ += *line;
  transcript_ += '\n';
  return InputResult::kLine;
}

// Returns at once and only records the length asked for, even when a signal cuts the pause short.
InputResult ScriptedConsole::Pause(int seconds) {
  pauses_.push_back(seconds);
  if (signal_at_next_wait_ != 0) {
    pending_signal_ = signal_at_next_wait_;
    signal_at_next_wait_ = 0;
    return InputResult::kSignal;
  }
  return InputResult::kLine;
}

InputResult ScriptedConsole::ShowPicture(const Screen& picture, bool ascii) {
  picture_ = std::make_unique<Screen>(picture);
  const PictureDots dots = ascii ? PictureDots::kAscii : PictureDots::kBraille;
  for (const std::string& row : picture.Render(Screen::kColumns, Screen::kRows, dots)) {
    transcript_ += row;
    transcript_ += '\n';
  }
  if (signal_at_next_wait_ != 0) {
    pending_signal_ = signal_at_next_wait_;
    signal_at_next_wait_ = 0;
    return InputResult::kSignal;
  }
  return InputResult::kLine;
}

// An open file over a string shared with MemoryFiles. Written bytes wait in buffer_ and reach the
// string through HandOnBuffer and Append, where failures are injected. Sharing the string keeps
// its bytes alive after the name is renamed, replaced or discarded.
class MemoryOutputFile : public OutputFile {
 public:
  MemoryOutputFile(MemoryFiles* files, std::string name, std::shared_ptr<std::string> content,
                   std::size_t buffer)
      : files_(files),
        name_(std::move(name)),
        content_(std::move(content)),
        buffer_(buffer),
        held_here_(files->held_here_) {
    EmptyBuffer();
  }
  // Releases the hold but hands nothing on: bytes still in the buffer are lost unless Flush or
  // Close came first.
  ~MemoryOutputFile() override { LetGo(); }
  // Takes the hold of the file for this open file.
  void TakeHold() {
    held_ = true;
    // The key is the content's address, not the name, so the hold survives a rename.
    held_here_->insert(content_.get());
  }
  bool WriteBeyondRoom(std::string_view bytes, std::string* err) override {
    if (closed_) {
      *err = "the file is closed";
      return false;
    }
    // The waiting bytes go first to keep the order of writing. With a buffer of 8 holding 6 bytes,
    // a write of 5 hands on the 6 and then buffers the 5; one of 9 goes straight to Append.
    if (!HandOnBuffer(err)) return false;
    if (!bytes.empty() && bytes.size() <= room_.size) return Write(bytes, err);
    return Append(bytes, err);
  }
  bool Flush(std::string* err) override { return closed_ || HandOnBuffer(err); }
  bool Close(std::string* err) override {
    if (closed_) return true;
    // The result is kept rather than returned at once, so that a failed flush still closes the
    // file, releases the hold and runs the hook. Its error takes precedence over an injected close
    // failure.
    const bool flushed = HandOnBuffer(err);
    closed_ = true;
    LetGo();
    room_ = {};
    if (files_->on_close_) files_->on_close_();
    if (!flushed) return false;
    if (files_->fail_close_.count(name_) == 0) return true;
    *err = "Input/output error";
    return false;
  }
  bool ReadBack(std::string* content, std::string* err) override {
    if (closed_) {
      *err = "the file is closed";
      return false;
    }
    // Hands on the buffer first, so that the caller also sees what was written but not yet
    // flushed.
    if (!HandOnBuffer(err)) return false;
    *content = *content_;
    return true;
  }
  std::string& content() { return *content_; }

 private:
  void EmptyBuffer() { room_ = {buffer_.data(), buffer_.size()}; }
  void LetGo() {
    // The flag makes a second call harmless: after Close, the destructor must not erase a hold
    // that another open file has since taken on the same content.
    if (held_) held_here_->erase(content_.get());
    held_ = false;
  }
  // Appends the buffered bytes to the file.
  bool HandOnBuffer(std::string* err) {
    // room_ is the free tail of the buffer, so the used part is the difference: a buffer of 16
    // with 10 free holds 6 bytes. It is emptied before Append, so a failed append does not leave
    // the bytes waiting for another try.
    const std::string pending(buffer_.data(), buffer_.size() - room_.size);
    EmptyBuffer();
    return Append(pending, err);
  }
  bool Append(std::string_view bytes, std::string* err) {
    std::string& content = *content_;
    const auto once = files_->fail_once_after_.find(MemoryFiles::FailureName(name_));
    if (once != files_->fail_once_after_.end() && content.size() + bytes.size() > once->second) {
      // Refuses the whole write and forgets the entry, so that a repeated write can succeed.
      files_->fail_once_after_.erase(once);
      *err = "Input/output error";
      return false;
    }
    const auto limit = files_->fail_after_.find(MemoryFiles::FailureName(name_));
    if (limit != files_->fail_after_.end() && content.size() + bytes.size() > limit->second) {
      // Fills the file up to the limit, as a full disk does: with a limit of 10 and 7 bytes
      // present, 3 of 5 new bytes are kept. The min stops the unsigned subtraction from wrapping
      // when the file is already longer than the limit.
      content.append(bytes.substr(0, limit->second - std::min(limit->second, content.size())));
      *err = "No space left on device";
      return false;
    }
    content.append(bytes);
    return true;
  }

  MemoryFiles* files_;
  std::string name_;
  std::shared_ptr<std::string> content_;  // the file, whatever its name leads to now
  std::vector<char> buffer_;              // what waits for Flush, as on disk
  bool closed_ = false;
  bool held_ = false;
  std::shared_ptr<std::set<const std::string*>> held_here_;
};

namespace {

// The address of the content serves as identity, so it follows the file through a rename, and
// another file under the same name compares unequal.
FileIdentity IdentityOf(const std::string* file) {
  return {1, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(file))};
}

}  // namespace

// Strips the ending FreshName gives for attempts 0 to 2, so that a failure set for a name also
// strikes the fresh files made for it. The ending must close the name and have something before
// it; otherwise the name is returned unchanged.
std::string MemoryFiles::FailureName(const std::string& name) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::size_t at = name.rfind(FreshName("", attempt));
    if (at != std::string::npos && at != 0 && at + FreshName("", attempt).size() == name.size()) {
      return name.substr(0, at);
    }
  }
  return name;
}

FileFault MemoryFiles::ReadWhole(const std::string& name, std::size_t limit, std::string* content,
                                 FileIdentity* identity, std::string* reason) {
  const auto found = files_.find(name);
  if (found == files_.end()) {
    *reason = "No such file or directory";
    return FileFault::kMissing;
  }
  // A file of exactly limit bytes is still read; a larger one leaves content, identity and reason
  // untouched.
  if (found->second->size() > limit) return FileFault::kTooLarge;
  *identity = IdentityOf(found->second.get());
  *content = *found->second;
  return FileFault::kNone;
}

FileFault MemoryFiles::OpenOutput(const std::string& name, bool make, OpenedOutput* opened,
                                  std::string* reason) {
  // Runs before any check, so the hook can still change what this open finds.
  if (on_open_) on_open_(name);
  if (folder_removed_) {
    *reason = "No such file or directory";
    return FileFault::kMissing;
  }
  if (fail_create_.count(FailureName(name)) != 0) {
    *reason = "Permission denied";
    return FileFault::kSystem;
  }
  if (!make && files_.count(name) == 0) {
    *reason = "No such file or directory";
    return FileFault::kMissing;
  }
  // The lookup adds a null entry for a new name. Only make can get here with one, since a missing
  // name without make has already returned; a non-null entry with make therefore means that the
  // file exists.
  std::shared_ptr<std::string>& file = files_[name];
  if (file != nullptr && make) return FileFault::kExists;
  opened->made = make;
  if (make) file = std::make_shared<std::string>();
  opened->file = std::make_unique<MemoryOutputFile>(this, name, file, buffer_);
  opened->identity = IdentityOf(file.get());
  opened->identified = true;
  opened->empty = file->empty();
  return FileFault::kNone;
}

// Compares identities, not names, against both sets of holds, and takes the hold only if neither
// has the file. The cast relies on OpenOutput having made the file.
bool MemoryFiles::Hold(OpenedOutput* opened) {
  for (const std::string* held : held_) {
    if (IdentityOf(held) == opened->identity) return false;
  }
  for (const std::string* held : *held_here_) {
    if (IdentityOf(held) == opened->identity) return false;
  }
  static_cast<MemoryOutputFile*>(opened->file.get())->TakeHold();
  return true;
}

bool MemoryFiles::StillNamed(const std::string& name, const FileIdentity& identity) {
  const auto found = files_.find(name);
  return found != files_.end() && IdentityOf(found->second.get()) == identity;
}

bool MemoryFiles::Empty(const std::string& name, OpenedOutput* opened, std::string* reason) {
  if (fail_empty_.count(name) != 0) {
    *reason = "Input/output error";
    return false;
  }
  static_cast<MemoryOutputFile*>(opened->file.get())->content().clear();
  return true;
}

void MemoryFiles::Discard(const std::string& name, OpenedOutput* opened) {
  // Removes the name only while it still leads to this file, so a file that has since taken the
  // name stays. The test precedes the reset because the open file keeps its content, and so its
  // address, in use.
  if (StillNamed(name, opened->identity)) files_.erase(name);
  opened->file.reset();
}

bool MemoryFiles::Rename(const std::string& from, OpenedOutput* /*source*/, const std::string& to,
                         OutputFile* /*target*/, std::string* reason) {
  const auto found = files_.find(from);
  if (found == files_.end()) {
    *reason = "No such file or directory";
    return false;
  }
  if (fail_rename_.count(to) != 0) {
    *reason = "Permission denied";
    return false;
  }
  // Replaces whatever the target name led to; a file open on the old content keeps writing to that
  // content, no longer reachable by this name.
  files_[to] = found->second;
  files_.erase(from);
  if (on_rename_) on_rename_(to);
  return true;
}

// A missing file and an empty one both give an empty string.
std::string MemoryFiles::Get(const std::string& name) const {
  const auto found = files_.find(name);
  return found == files_.end() ? std::string() : *found->second;
}

std::vector<std::string> MemoryFiles::FreshNames() const {
  std::vector<std::string> fresh;
  for (const auto& entry : files_) {
    // A name that FailureName shortens carries a fresh ending, so this lists the fresh files still
    // present.
    if (FailureName(entry.first) != entry.first) fresh.push_back(entry.first);
  }
  return fresh;
}

std::vector<std::string> MemoryFiles::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : files_) names.push_back(entry.first);
  return names;
}

FakePlatform::FakePlatform(std::vector<std::string> answers, ClockTime time)
    : console(std::move(answers)), clock(time) {
  // The platform points at this object's own members and stays installed until the destructor
  // restores the previous one, so nested fakes must end in reverse order.
  previous_ = InstallPlatform({&console, &clock, &files, &random});
}

FakePlatform::~FakePlatform() { InstallPlatform(previous_); }

// A final newline adds no empty line, but blank lines between others are kept: "a\n\nb\n" gives
// "a", "" and "b".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string ReadSourceFile(const std::string& relative_path) {
  // Binary mode keeps the line ends as stored. A file that cannot be opened gives an empty string,
  // not a test failure.
  std::ifstream in(std::string(KH_SOURCE_DIR) + "/" + relative_path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void ExpectLines(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
  const std::size_t n = std::max(expected.size(), actual.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::string e = i < expected.size() ? expected[i] : "<none>";
    const std::string a = i < actual.size() ? actual[i] : "<none>";
    if (e != a) {
      ADD_FAILURE() << "line " << i + 1 << "\n  expected: [" << e << "]\n  actual:   [" << a << "]";
      return;
    }
  }
}

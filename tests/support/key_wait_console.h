// Test-only: a scripted console that watches the key waits, and a fake
// platform built on it.
#ifndef TESTS_SUPPORT_KEY_WAIT_CONSOLE_H_
#define TESTS_SUPPORT_KEY_WAIT_CONSOLE_H_

#include <string>
#include <vector>

#include "platform/random.h"
#include "tests/support/fake_platform.h"

/// A ScriptedConsole that notes, at every key wait (Pause, or the picture
/// of the graphics screen, which waits for a key in a terminal), the last
/// character of the transcript so far, and counts the answers asked for
/// after the script ran out.
class KeyWaitConsole : public ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;

  InputResult ReadLine(std::string* line) override;
  InputResult Pause(int seconds) override;
  InputResult ShowPicture(const Screen& picture, bool ascii) override;

  /// One character per key wait, in order: the last character written
  /// before it, or '\n' when nothing had been written yet.
  const std::string& last_before_wait() const { return last_before_wait_; }
  /// Answers asked for once the script was used up (each got the end of
  /// input).
  int reads_after_end() const { return reads_after_end_; }

 private:
  void NoteWait();

  std::string last_before_wait_;
  int reads_after_end_ = 0;
};

/// Installs a KeyWaitConsole with the other fakes for the lifetime of the
/// object, as FakePlatform does with its ScriptedConsole.
class KeyWaitPlatform {
 public:
  explicit KeyWaitPlatform(std::vector<std::string> answers,
                           ClockTime time = {2001, 3, 15, 14, 5, 30});
  ~KeyWaitPlatform();
  KeyWaitPlatform(const KeyWaitPlatform&) = delete;
  KeyWaitPlatform& operator=(const KeyWaitPlatform&) = delete;

  KeyWaitConsole console;
  FixedClock clock;
  MemoryFiles files;
  MersenneRandom random;

 private:
  Platform previous_;
};

#endif  // TESTS_SUPPORT_KEY_WAIT_CONSOLE_H_

// Test-only: a scripted console that watches the key waits.
#include "tests/support/key_wait_console.h"

// Notes the state of the script or the transcript at an input call, then lets the base console
// answer. The platform object installs this console with the other fakes and puts the earlier
// platform back when it is destroyed.
InputResult KeyWaitConsole::ReadLine(std::string* line) {
  if (answers_left() == 0) ++reads_after_end_;
  return ScriptedConsole::ReadLine(line);
}

InputResult KeyWaitConsole::Pause(int seconds) {
  // Taken before the base call, so that nothing it does can change the character noted.
  NoteWait();
  return ScriptedConsole::Pause(seconds);
}

InputResult KeyWaitConsole::ShowPicture(const Screen& picture, bool ascii) {
  NoteWait();
  return ScriptedConsole::ShowPicture(picture, ascii);
}

void KeyWaitConsole::NoteWait() {
  last_before_wait_.push_back(transcript().empty() ? '\n' : transcript().back());
}

KeyWaitPlatform::KeyWaitPlatform(std::vector<std::string> answers, ClockTime time)
    : console(std::move(answers)), clock(time) {
  previous_ = InstallPlatform({&console, &clock, &files, &random});
}

KeyWaitPlatform::~KeyWaitPlatform() { InstallPlatform(previous_); }

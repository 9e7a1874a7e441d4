// Fault tests of the texts of the input files on the console: whatever
// bytes a title, a factor's code or a refused item holds, they reach the
// console as text and never as a command to the terminal (a clipboard
// write, a new window title), while the report files keep them as read.
// The real programs run with their output in a pipe, on POSIX and Windows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "session/program_variant.h"
#include "tests/support/fake_platform.h"
#include "tests/support/real_session.h"

namespace {

// Escape sequences as a hostile file would hold them: a clipboard write and
// a window title (OSC ... BEL), a cursor command by the UTF-8 C1 control
// CSI, the same control as a lone byte (for a terminal not in UTF-8), DEL
// and a backspace.
const std::string kHostile =
    "\x1b]52;c;SGVsbG8=\a<\x1b]0;OWNED\a>\xc2\x9b"
    "2J|\x9b"
    "2J|\x7f|\b";
// As the console shows it: one '?' a control character.
const std::string kShown = "?]52;c;SGVsbG8=?<?]0;OWNED?>?2J|?2J|?|?";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(FileTextFaultTest, ControlCharactersOfFileTextsReachTheConsoleAsText) {
  const std::string par = ReadSourceFile("samples/SAMPLA.PAR");
  const std::string dat = ReadSourceFile("samples/SAMPLA.DAT");
  struct Case {
    const char* what;
    std::string par;
    std::string dat;
    int status;
    std::string shown;     // on the console
    std::string reported;  // in the report files, as read (empty: not checked)
  };
  const Case kCases[] = {
      {"the title", Replaced(par, "NICKEL PLATING", "NICKEL" + kHostile), dat, 0, "NICKEL" + kShown,
       "NICKEL" + kHostile},
      // The code is the first character of the factor's code item: it
      // marks the factor in the tables and under the graph ("A1A2").
      {"a factor's code", Replaced(par, "\nA,BATH", "\n\x1b[31mA,BATH"), dat, 0, "?1?2", "\x1b."},
      // The error line quotes the item, its C0 controls written as \x1B.
      {"a refused item", par, Replaced(dat, "\n1,2,3\n", "\n1," + kHostile + ",3\n"), 2,
       ">?2J|?2J|", ""},
  };
  for (const Case& c : kCases) {
    const RealSession run = RunRealSession(kKestrel, {2001, 3, 15, 14, 5, 30},
                                           {{"SAMPLA.PAR", c.par}, {"SAMPLA.DAT", c.dat}},
                                           {"1", "", "", "3", "1,1,1,1,1,1,1", "0,0,0,0,0,0,0"});
    EXPECT_EQ(c.status, run.status) << c.what << ": " << run.errors;
    EXPECT_NE(std::string::npos, run.console.find(c.shown)) << c.what;
    // No escape, no C1 control of the file: a pipe gets no clear either.
    for (const std::string& control :
         {std::string("\x1b"), std::string("\xc2\x9b"), std::string("\x9b"), std::string("\x7f")}) {
      EXPECT_EQ(std::string::npos, run.console.find(control)) << c.what;
      EXPECT_EQ(std::string::npos, run.errors.find(control)) << c.what;
    }
    if (c.status != 0) {
      EXPECT_NE(std::string::npos, run.errors.find(c.shown)) << c.what << ": " << run.errors;
    }
    if (c.reported.empty()) continue;
    int reports = 0;
    for (const auto& [name, content] : run.files) {
      if (name.ends_with(".OUT") && content.find(c.reported) != std::string::npos) ++reports;
    }
    EXPECT_LT(0, reports) << c.what;
  }
}

}  // namespace

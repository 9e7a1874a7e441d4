// Tests of the rules of Windows's names (platform/folder_files.cc), which are
// rules of the name alone and run on every system.
#include "platform/folder_files.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowsNameTest, DeviceNamesAndNamesThatLeadElsewhereAreNotPlain) {
  const struct {
    const char* name;
    bool device;
    bool plain;
  } kCases[] = {
      {"SAMPLA.PAR", false, true},
      {"\xc3\x84RGER\xe2\x82\xac.PAR", false, true},  // UTF-8 letters
      {"CONSOLE.PAR", false, true},                   // only the device names themselves
      {"XCON", false, true},
      {"COM", false, true},
      {"LPT", false, true},
      {"COM10", false, true},
      {"COMA", false, true},
      {"NULL.DAT", false, true},
      {"CONIN", false, true},
      {" NUL", false, true},                 // a blank before the name counts
      {".CON", false, true},                 // all extension, no stem
      {"COM\xc2\xb9\xc2\xb9", false, true},  // two superscript digits
      {"COM\xc2\xb4", false, true},          // an acute accent, no digit
      {"COM\xe2\x81\xb4", false, true},      // superscript four: Windows opens no COM4 so
      {"CON", true, false},
      {"con.par", true, false},  // any case, any extension
      {"CON.PAR.OLD", true, false},
      {"NUL", true, false},
      {"NUL.", true, false},
      {"NUL .PAR", true, false},  // blanks before the extension are dropped
      {"AUX  ", true, false},
      {"PRN.OUT", true, false},
      {"AUX", true, false},
      {"COM0", true, false},
      {"COM1", true, false},
      {"com9.dat", true, false},
      {"LPT1.OUT", true, false},
      {"lpt0", true, false},
      {"CONIN$", true, false},
      {"conout$.txt", true, false},
      {"COM\xc2\xb9", true, false},  // the superscript digits one, two and three
      {"lpt\xc2\xb2.OUT", true, false},
      {"LPT\xc2\xb3", true, false},
      {"A\\B.PAR", false, false},  // a folder separator of either kind
      {"A/B.PAR", false, false},
      {"C:SAMPLA.PAR", false, false},       // the current folder of drive C
      {"SAMPLA.PAR:HIDDEN", false, false},  // a stream of the file
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.device, IsWindowsDeviceName(c.name)) << c.name;
    EXPECT_EQ(c.plain, IsWindowsPlainName(c.name)) << c.name;
  }
}

}  // namespace

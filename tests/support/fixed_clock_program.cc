// Test-only: KESTREL or HARRIER (KH_FIXED_CLOCK_VARIANT) as shipped, but on
// a clock that stands still at the moment the environment variable
// KH_FIXED_CLOCK names ("YYYY-MM-DD hh:mm:ss"), so that a whole process run
// gives the bytes of the golden sessions: the date of the banner and the
// report heads, and the seed of the verification readings. It is built with
// the tests and never installed or packaged.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "programs/program.h"
#include "tests/support/fake_platform.h"

int main(int argc, char** argv) {
  const char* text = std::getenv("KH_FIXED_CLOCK");
  ClockTime t;
  if (text == nullptr || std::sscanf(text, "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour,
                                     &t.minute, &t.second) != 6) {
    std::fputs("KH_FIXED_CLOCK=\"YYYY-MM-DD hh:mm:ss\" is needed\n", stderr);
    return 97;
  }
  return RunProgram(KH_FIXED_CLOCK_VARIANT, argc, argv, std::make_unique<FixedClock>(t));
}

// Test-only: one whole session of a real program in a process of its own,
// on the fixed-clock build of the program, so that its console and report
// files can be compared with the golden ones byte for byte.
#ifndef TESTS_SUPPORT_REAL_SESSION_H_
#define TESTS_SUPPORT_REAL_SESSION_H_

#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "session/program_variant.h"

/// What the process left.
struct RealSession {
  int status = -1;                           ///< as ChildRun::status
  std::string console;                       ///< standard output
  std::string errors;                        ///< standard error
  std::map<std::string, std::string> files;  ///< every file of its folder
};

/// Runs the fixed-clock build of |variant| with its clock at |time| in a
/// fresh folder that holds |inputs| (name, content), the |answers| lines
/// (each ended by LF) on standard input.
RealSession RunRealSession(const ProgramVariant& variant, const ClockTime& time,
                           const std::map<std::string, std::string>& inputs,
                           const std::vector<std::string>& answers);

#endif  // TESTS_SUPPORT_REAL_SESSION_H_

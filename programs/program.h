// The entry shared by both programs: arguments, the real platform, the session.
#ifndef PROGRAMS_PROGRAM_H_
#define PROGRAMS_PROGRAM_H_

#include <memory>

#include "platform/platform.h"
#include "session/program_variant.h"

/// Runs the program |variant| with its command line; returns the exit status.
int RunProgram(const ProgramVariant& variant, int argc, char** argv);

/// The same on |clock| in place of the system clock: the tests run the
/// programs on a fixed clock through this.
int RunProgram(const ProgramVariant& variant, int argc, char** argv, std::unique_ptr<Clock> clock);

#endif  // PROGRAMS_PROGRAM_H_

// The entry shared by both programs: arguments, the real platform, the session.
#ifndef PROGRAMS_PROGRAM_H_
#define PROGRAMS_PROGRAM_H_

#include "session/program_variant.h"

/// Runs the program |variant| with its command line; returns the exit status.
int RunProgram(const ProgramVariant& variant, int argc, char** argv);

#endif  // PROGRAMS_PROGRAM_H_

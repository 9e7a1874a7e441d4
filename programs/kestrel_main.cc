// KESTREL: the program for experiments with 6 or 7 control factors.
#include "programs/program.h"

int main(int argc, char** argv) { return RunProgram(kKestrel, argc, argv); }

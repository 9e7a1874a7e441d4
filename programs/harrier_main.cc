// HARRIER: the program for experiments with 4 or 5 control factors.
#include "programs/program.h"

int main(int argc, char** argv) { return RunProgram(kHarrier, argc, argv); }

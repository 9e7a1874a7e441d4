// The parameter file: its name question, its items and their checks.
#include "input/parameter_file.h"

// Not built yet: the stage is passed over.
void ReadParameterFile(AnalysisSession& /*s*/) {}

// The parameter file: its name question, its items and their checks.
#ifndef INPUT_PARAMETER_FILE_H_
#define INPUT_PARAMETER_FILE_H_


#include "session/session_state.h"

/// Asks for the parameter file, reads it into the session and checks it.
/// Reads and writes: BASENAME, PARTITLE, NF, FCODE, FNAME, NLEV, FLEVNAME,
/// SIGCODE, SIGNAME, K, SIGLABEL, CHAR1, PROCESS, NNOISE, NZNAME, NZCOL,
/// NZNLEV, NZLEVNAME, NZASK, NZCOMB, NZLAYOUT, LASTSLOT, LOGSTEP.
void ReadParameterFile(AnalysisSession& s);

#endif  // INPUT_PARAMETER_FILE_H_

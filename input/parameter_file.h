// The parameter file: its name question, its items and their checks.
#ifndef INPUT_PARAMETER_FILE_H_
#define INPUT_PARAMETER_FILE_H_

#include <string>
#include <string_view>

#include "session/session_state.h"

/// Asks for the parameter file, reads it into the session and checks it.
/// Reads and writes: BASENAME, PARTITLE, NF, FCODE, FNAME, NLEV, FLEVNAME,
/// SIGCODE, SIGNAME, K, SIGLABEL, CHAR1, PROCESS, NNOISE, NZNAME, NZCOL,
/// NZNLEV, NZLEVNAME, NZASK, NZCOMB, NZLAYOUT, LASTSLOT, LOGSTEP.
/// A file without a signal factor or with an unknown noise keyword asks
/// for the name again and keeps what it had read. The worded fatal checks
/// stop with status 1; an unreadable file, a malformed item, a file that
/// ends early and a control factor without 2 levels stop with status 2.
void ReadParameterFile(AnalysisSession& s);

#endif  // INPUT_PARAMETER_FILE_H_

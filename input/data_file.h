// The measured-data file, read front to back in three portions.
#ifndef INPUT_DATA_FILE_H_
#define INPUT_DATA_FILE_H_


#include "session/session_state.h"

/// First portion: the name question, opening the file, DATATITLE and
/// BETAUNIT. Writes: data_file, DATATITLE, BETAUNIT.
void OpenDataFile(AnalysisSession& s);

/// Second portion: the signal levels and the readings count with their
/// checks. Reads K, DATATITLE; writes K, M, SIGLABEL, SIGNAME (on a count
/// mismatch), R, RMAX and sizes TCVALUE.
void ReadSignalLevels(AnalysisSession& s);

/// Third portion: the next reading. Returns false, with the session
/// stopped, when the file ends or the item is not a number.
bool NextReading(AnalysisSession& s, float* value);

#endif  // INPUT_DATA_FILE_H_

// The confirmation file of --confirm: the settings of a confirmation run and
// the readings taken there, in the input files' item syntax.
#ifndef INPUT_CONFIRMATION_FILE_H_
#define INPUT_CONFIRMATION_FILE_H_

#include "session/session_state.h"

/// As the session starts, before any question: reads the file named by
/// --confirm (a plain name of the current directory, found in another case
/// as the input files are) and checks that every item is a number, so that
/// a file that is no confirmation file ends the session (status 2) with one
/// line naming the file, the line and the item. Does nothing without the
/// option. Reads confirm_name; writes confirm_file.
void OpenConfirmationFile(AnalysisSession& s);

/// Once the experiment's factors and signal levels are known: the settings
/// (NF levels, each 1 or 2), the number of readings at each signal level
/// (a whole number from 2 to RMAX) and the K times that many readings. A
/// refused item or a file that ends early stops the session (status 2) with
/// one line naming the item; items after the last reading get the data
/// file's warning line, naming this file. Does nothing without the option.
/// Reads confirm_file, NF, FCODE, K, RMAX; writes confirm_levels,
/// confirm_r, confirm_readings.
void ReadConfirmationRun(AnalysisSession& s);

#endif  // INPUT_CONFIRMATION_FILE_H_

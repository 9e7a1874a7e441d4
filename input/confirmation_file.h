// The confirmation file of --confirm: the settings of a confirmation run and
// the readings taken there, in the input files' item syntax.
#ifndef INPUT_CONFIRMATION_FILE_H_
#define INPUT_CONFIRMATION_FILE_H_

#include "session/session_state.h"

/// As the session starts, before any question: reads the file named by
/// --confirm (a plain name of the current directory, found in another case
/// as the input files are) and checks that every item is a number, none
/// empty (the format has no empty items, and no blank lines), so that a file
/// that is no confirmation file ends the session (status 2) with one line
/// naming the file, the line and the item. Does nothing without the option.
/// Reads confirm_name; writes confirm_file.
void OpenConfirmationFile(AnalysisSession& s);

/// Once the parameter file is read and the data file opened, before the
/// report files are made: the settings (NF levels, each 1 or 2) and, when
/// the data file's signal-level count K could be read ahead, the number of
/// readings at each signal level (a whole number from 2 to RMAX for K) and
/// the K times that many readings; so that a file of another shape ends the
/// session (status 2, one line naming the item, or the line the file ends
/// on) while every report file is still as an earlier session left it.
/// Does nothing without the option. Reads confirm_file, NF, FCODE,
/// data_levels_ahead; writes confirm_levels, confirm_r, confirm_readings.
void ReadConfirmationStructure(AnalysisSession& s);

/// Once the signal levels are read: the readings count and the readings, if
/// the signal-level count could not be read ahead (checked as above, for K
/// and RMAX); then items after the last reading get the data file's warning
/// line, naming this file, and the session goes on. Does nothing without
/// the option. Reads confirm_file, K, confirm_r; writes confirm_r,
/// confirm_readings, warnings, items_after_readings; lets confirm_file go.
void ReadConfirmationRun(AnalysisSession& s);

#endif  // INPUT_CONFIRMATION_FILE_H_

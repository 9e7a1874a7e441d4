// Eight random verification readings inside the prediction interval.
#ifndef CONFIRM_VERIFICATION_READINGS_H_
#define CONFIRM_VERIFICATION_READINGS_H_

#include "session/session_state.h"

/// Writes eight readings spread over the prediction interval around
/// SNOPTINEW (in dB for SNCHOICE 3, as beta values for SNCHOICE 4) between
/// two asterisk lines, to the console and report file 7; the header line
/// goes to the console only. Reseeds the generator with the seconds of the
/// time of day at every call. Reads SNOPTINEW, PREDERR, SNCHOICE.
void ShowVerificationReadings(AnalysisSession& s);

#endif  // CONFIRM_VERIFICATION_READINGS_H_

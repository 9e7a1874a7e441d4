// Eight random verification readings inside the prediction interval.
#ifndef CONFIRM_VERIFICATION_READINGS_H_
#define CONFIRM_VERIFICATION_READINGS_H_


#include "session/session_state.h"

/// Writes eight readings spread over the prediction interval around
/// SNOPTINEW, to the console and report file 7; reseeds the generator with
/// the seconds of the time of day.
void ShowVerificationReadings(AnalysisSession& s);

#endif  // CONFIRM_VERIFICATION_READINGS_H_

// Eight random verification readings inside the prediction interval.
#include "confirm/verification_readings.h"

// Not built yet: the stage is passed over.
void ShowVerificationReadings(AnalysisSession& /*s*/) {}

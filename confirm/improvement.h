// The predicted improvement of the settings entered over the nominal ones.
#ifndef CONFIRM_IMPROVEMENT_H_
#define CONFIRM_IMPROVEMENT_H_


#include "session/session_state.h"

/// Predicts NOM and OPTINEW and writes the comparison to the console and
/// report file 7. Writes SNNOM, SNOPTINEW, BETANOM, BETAOPTINEW.
void CompareSettings(AnalysisSession& s);

#endif  // CONFIRM_IMPROVEMENT_H_

// The predicted improvement of the settings entered over the nominal ones.
#ifndef CONFIRM_IMPROVEMENT_H_
#define CONFIRM_IMPROVEMENT_H_

#include "session/session_state.h"

/// Predicts NOM and OPTINEW and writes the comparison to the console and
/// report file 7, in dB (SNCHOICE 3) or as beta values (SNCHOICE 4), with
/// the verification readings in the middle of the console lines. A printed
/// value that is not finite, or a beta for NOMINAL of 0 under SNCHOICE 4,
/// stops the session (exit status 2) before any of its lines is written.
/// A comparison written is handed to record_comparison when that is set.
/// Reads NF, NOM, OPTINEW, MEANFACT, OVMEAN, POOLFLAG, PREDERR, PREDRATIO,
/// SNCHOICE, DATATITLE, NOMCODE, OPTINEWCODE; writes SNNOM, SNOPTINEW,
/// BETANOM, BETAOPTINEW.
void CompareSettings(AnalysisSession& s);

#endif  // CONFIRM_IMPROVEMENT_H_

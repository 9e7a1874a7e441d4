// The settings dialogue: nominal settings once, then optimum and new settings until the end answer.
#ifndef CONFIRM_SETTINGS_DIALOGUE_H_
#define CONFIRM_SETTINGS_DIALOGUE_H_


#include "session/session_state.h"

/// Asks the nominal settings, then the optimum and new settings, comparing
/// each with the nominal, until an answer starts with two zeros. Writes NOM,
/// OPTINEW, SETPASS, NOMCODE, OPTINEWCODE.
void RunSettingsDialogue(AnalysisSession& s);

#endif  // CONFIRM_SETTINGS_DIALOGUE_H_

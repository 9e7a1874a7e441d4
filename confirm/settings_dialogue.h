// The settings dialogue: nominal settings once, then optimum and new settings until the end answer.
#ifndef CONFIRM_SETTINGS_DIALOGUE_H_
#define CONFIRM_SETTINGS_DIALOGUE_H_

#include <array>
#include <string>

#include "session/session_state.h"

/// Asks the nominal settings, then the optimum and new settings, comparing
/// each with the nominal, until an answer starts with two zeros. A level
/// other than 0, 1 or 2 sounds the bell and asks the same question again.
/// Each accepted optimum or new answer is echoed on the console and in
/// report file 7 and compared (CompareSettings). Returns at the end answer
/// or once the session has stopped (end of input, a signal, a write error).
/// Reads NF, FCODE, OPTCODE, variant (the nominal prompt); writes NOM,
/// nominal_given, OPTINEW, SETPASS, NOMCODE, OPTINEWCODE.
void RunSettingsDialogue(AnalysisSession& s);

/// |levels| as the dialogue echoes settings (NOMCODE, OPTINEWCODE): for
/// each factor 1..NF its code letter, the last character of its level
/// number and a blank ("A1 B2 ").
std::string SettingsCode(const AnalysisSession& s, const std::array<int, 8>& levels);

#endif  // CONFIRM_SETTINGS_DIALOGUE_H_

// The settings dialogue: nominal settings once, then optimum and new settings until the end answer.
#include "confirm/settings_dialogue.h"

// Not built yet: the stage is passed over.
void RunSettingsDialogue(AnalysisSession& /*s*/) {}

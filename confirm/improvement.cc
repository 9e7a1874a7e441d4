// The predicted improvement of the settings entered over the nominal ones.
#include "confirm/improvement.h"

// Not built yet: the stage is passed over.
void CompareSettings(AnalysisSession& /*s*/) {}

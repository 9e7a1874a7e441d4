// The noise conditions of a run and their rows in the experimenter's log.
#include "design/noise_layout.h"

// Not built yet: the stage is passed over.
std::vector<NoiseCondition> NoiseConditions(const AnalysisSession& /*s*/, int /*run*/) { return {}; }

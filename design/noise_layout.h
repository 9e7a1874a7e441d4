// The noise conditions of a run and their rows in the experimenter's log.
#ifndef DESIGN_NOISE_LAYOUT_H_
#define DESIGN_NOISE_LAYOUT_H_

#include <array>
#include <vector>

#include "session/session_state.h"

/// One noise condition: the row number in the log and the level of each
/// noise factor 1..3 (level[0] unused).
struct NoiseCondition {
  int row = 0;
  std::array<int, 4> level{};
};

/// NoiseConditions(i): the noise conditions of run |run| in order, as the
/// layout NZLAYOUT gives them, numbered LOGSTEP * run + 1, + 2, ...
std::vector<NoiseCondition> NoiseConditions(const AnalysisSession& s, int run);

#endif  // DESIGN_NOISE_LAYOUT_H_

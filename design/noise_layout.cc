// The noise conditions of a run and their rows in the experimenter's log.
#include "design/noise_layout.h"

#include <algorithm>

#include "design/arrays.h"

std::vector<NoiseCondition> NoiseConditions(const AnalysisSession& s, int run) {
  std::vector<NoiseCondition> conditions;
  int row = s.LOGSTEP * run;
  auto add = [&](int l1, int l2, int l3) {
    NoiseCondition condition;
    condition.row = ++row;
    condition.level = {0, l1, l2, l3};
    conditions.push_back(condition);
  };
  if (s.NZLAYOUT == NoiseLayout::kL4) {
    for (int q = 1; q <= 4; ++q) add(L4[q][1], L4[q][2], L4[q][3]);
  } else if (s.NZLAYOUT == NoiseLayout::kL9) {
    for (int q = 1; q <= 9; ++q) add(L9[q][1], L9[q][2], L9[q][3]);
  } else if (s.NZLAYOUT == NoiseLayout::kFullFactorial) {
    // Factor 3 changes fastest. The parameter file admits at most 3 levels.
    const int n1 = std::min(s.NZNLEV[1], 3);
    const int n2 = std::min(s.NZNLEV[2], 3);
    const int n3 = std::min(s.NZNLEV[3], 3);
    for (int l1 = 1; l1 <= n1; ++l1) {
      for (int l2 = 1; l2 <= n2; ++l2) {
        for (int l3 = 1; l3 <= n3; ++l3) add(l1, l2, l3);
      }
    }
  }
  return conditions;
}

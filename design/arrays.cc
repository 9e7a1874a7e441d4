// The L8, L4 and L9 orthogonal arrays and the column tables derived from L8.
#include "design/arrays.h"

// Not built yet: the stage is passed over.
void FillDesign(AnalysisSession& /*s*/) {}
void DeriveRunLevels(AnalysisSession& /*s*/) {}
const int L8[kRuns + 1][kColumns + 1] = {};
const int L4[5][4] = {};
const int L9[10][5] = {};

// The L8, L4 and L9 orthogonal arrays and the column tables derived from L8.
#ifndef DESIGN_ARRAYS_H_
#define DESIGN_ARRAYS_H_

#include <array>

#include "session/session_state.h"

/// L8(i, c), runs 1..8, columns 1..7: level 1 or 2.
extern const int L8[kRuns + 1][kColumns + 1];
/// L4(q, c), rows 1..4, columns 1..3.
extern const int L4[5][4];
/// L9(q, c), rows 1..9, columns 1..4.
extern const int L9[10][5];

/// The means of |values| (run i's at index i - 1) over the runs at levels 1
/// and 2 of each L8 column, in double: column c + 1 at index c, each mean
/// summed in the order of the runs.
std::array<std::array<double, 2>, kColumns> ColumnLevelMeans(
    const std::array<double, kRuns>& values);

/// Fills COLFLAG, COLLEVNAME, NPERLEV, DOFFACT, CONFREPS and NRUNS.
void FillDesign(AnalysisSession& s);

/// Sets LEVCOL from COLFLAG.
void DeriveRunLevels(AnalysisSession& s);

#endif  // DESIGN_ARRAYS_H_

// The L8, L4 and L9 orthogonal arrays and the column tables derived from L8.
#include "design/arrays.h"

// Row 0 and column 0 of every array hold nothing.
const int L8[kRuns + 1][kColumns + 1] = {
    {0, 0, 0, 0, 0, 0, 0, 0},  //
    {0, 1, 1, 1, 1, 1, 1, 1},  //
    {0, 1, 1, 1, 2, 2, 2, 2},  //
    {0, 1, 2, 2, 1, 1, 2, 2},  //
    {0, 1, 2, 2, 2, 2, 1, 1},  //
    {0, 2, 1, 2, 1, 2, 1, 2},  //
    {0, 2, 1, 2, 2, 1, 2, 1},  //
    {0, 2, 2, 1, 1, 2, 2, 1},  //
    {0, 2, 2, 1, 2, 1, 1, 2},  //
};

// Any two columns hold each pair of levels once: columns 1 and 2 run 11, 12, 21, 22.
const int L4[5][4] = {
    {0, 0, 0, 0},  //
    {0, 1, 1, 1},  //
    {0, 1, 2, 2},  //
    {0, 2, 1, 2},  //
    {0, 2, 2, 1},  //
};

// Any two of the four columns hold each of the nine level pairs once; NoiseConditions reads only
// the first three.
const int L9[10][5] = {
    {0, 0, 0, 0, 0},  //
    {0, 1, 1, 1, 1},  //
    {0, 1, 2, 2, 2},  //
    {0, 1, 3, 3, 3},  //
    {0, 2, 1, 2, 3},  //
    {0, 2, 2, 3, 1},  //
    {0, 2, 3, 1, 2},  //
    {0, 3, 1, 3, 2},  //
    {0, 3, 2, 1, 3},  //
    {0, 3, 3, 2, 1},  //
};

void FillDesign(AnalysisSession& s) {
  for (int c = 1; c <= kColumns; ++c) {
    const auto column = static_cast<std::size_t>(c);
    for (int i = 1; i <= kRuns; ++i) s.COLFLAG[column][static_cast<std::size_t>(i)] = L8[i][c] == 1;
    // The columns without a factor hold the blank names of the parameter file.
    for (std::size_t l = 1; l <= 3; ++l) s.COLLEVNAME[column][l] = s.FLEVNAME[column][l];
    // Each L8 column has level 1 in four runs and level 2 in the other four, and two levels leave
    // one degree of freedom.
    s.NPERLEV[column] = 4;
    s.DOFFACT[column] = 1;
  }
  s.CONFREPS = 4;
  s.NRUNS = kRuns;
}

// Needs COLFLAG filled first, as FillDesign does; true becomes level 1 and false level 2.
void DeriveRunLevels(AnalysisSession& s) {
  for (std::size_t c = 1; c <= kColumns; ++c) {
    for (std::size_t i = 1; i <= kRuns; ++i) s.LEVCOL[c][i] = s.COLFLAG[c][i] ? 1 : 2;
  }
}

std::array<std::array<double, 2>, kColumns> ColumnLevelMeans(
    const std::array<double, kRuns>& values) {
  constexpr double kRunsPerLevel = kRuns / 2.0;
  std::array<std::array<double, 2>, kColumns> means{};
  for (int c = 1; c <= kColumns; ++c) {
    double sum[3] = {0, 0, 0};
    // The L8 entry itself picks the sum, so sum[0] stays unused. Values 1 to 8 in run order give
    // column 1 the means 10 / 4 = 2.5 and 26 / 4 = 6.5.
    for (int i = 1; i <= kRuns; ++i) sum[L8[i][c]] += values[static_cast<std::size_t>(i - 1)];
    means[static_cast<std::size_t>(c - 1)] = {sum[1] / kRunsPerLevel, sum[2] / kRunsPerLevel};
  }
  return means;
}

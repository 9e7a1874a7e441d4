// The largest session the programs accept, shared by the in-process
// benchmark and the measuring program: 7 control factors, 10 signal levels,
// 60 readings a level, three 3-level noise factors in the full factorial,
// the graph on and five settings answers.
#ifndef BENCH_LARGEST_SESSION_H_
#define BENCH_LARGEST_SESSION_H_

#include <cmath>
#include <sstream>
#include <string>

// 7 control factors, 10 signal levels, three 3-level noise factors in the
// full factorial (27 noise conditions per run).
inline std::string LargestParameterFile() {
  std::ostringstream par;
  par << "LARGEST EXPERIMENT\n7\n";
  for (char code = 'A'; code <= 'G'; ++code) par << code << ",FACTOR " << code << ",2,LOW,HIGH\n";
  par << "M,SIGNAL\n10\n";
  for (int j = 1; j <= 10; ++j) par << (j > 1 ? "," : "") << "S" << j;
  par << "\nNOISE\n3\n";
  for (int n = 1; n <= 3; ++n) par << "NOISE " << n << ",8,3,N1,N2,N3\n";
  par << "1\n";
  return par.str();
}

// 8 runs x 10 levels x 60 readings, near a line whose slope depends on the
// levels of the runs so that the additivity verdict lets the session go on.
inline std::string LargestDataFile() {
  static const int kL8[9][8] = {{0},
                                {0, 1, 1, 1, 1, 1, 1, 1},
                                {0, 1, 1, 1, 2, 2, 2, 2},
                                {0, 1, 2, 2, 1, 1, 2, 2},
                                {0, 1, 2, 2, 2, 2, 1, 1},
                                {0, 2, 1, 2, 1, 2, 1, 2},
                                {0, 2, 1, 2, 2, 1, 2, 1},
                                {0, 2, 2, 1, 1, 2, 2, 1},
                                {0, 2, 2, 1, 2, 1, 1, 2}};
  std::ostringstream dat;
  dat << "OUTPUT\nVOLT/UNIT\n10\n1,2,3,4,5,6,7,8,9,10\n60\n";
  for (int run = 1; run <= 8; ++run) {
    const double slope = 1.0 + 0.05 * kL8[run][1] + 0.03 * kL8[run][2] + 0.02 * kL8[run][3];
    const double scatter = 0.01 * (1 + kL8[run][4] + kL8[run][5]);
    for (int j = 1; j <= 10; ++j) {
      for (int r = 1; r <= 60; ++r) {
        const double noise = scatter * std::sin(run * 7.0 + j * 3.0 + r * 1.3);
        dat << slope * j + noise << (r % 10 == 0 ? "\n" : ",");
      }
    }
  }
  return dat.str();
}

// Graph on, the parameter file, all factorial combinations, the default data
// file, the S/N ratio; then the nominal settings, four settings to compare
// (the optimum and three new ones) and the end answer.
inline constexpr const char* kLargestSessionAnswers =
    "1\nLARGE\nYES\n\n3\n"
    "1,1,1,1,1,1,1\n1,2,1,2,1,2,1\n2,2,2,2,2,2,2\n1,1,2,2,1,1,2\n2,1,2,1,2,1,2\n"
    "0,0,0,0,0,0,0\n";

#endif  // BENCH_LARGEST_SESSION_H_

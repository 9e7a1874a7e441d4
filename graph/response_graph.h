// The response graph of the factor-level means.
#ifndef GRAPH_RESPONSE_GRAPH_H_
#define GRAPH_RESPONSE_GRAPH_H_

#include "session/session_state.h"

class Screen;  // platform/screen.h

/// Draws the response graph and waits for a key. Reads NF, NLEV, FCODE,
/// MEANFACT, OVMEAN, SEFACT, POOLFLAG, POOLED, MAXFACT, MINFACT, and
/// ascii_option for how the dots are drawn.
void DrawResponseGraph(AnalysisSession& s);

/// The horizontal spacing of the graph for NF factors (1..7).
struct GraphSpacing {
  int XSTEP;      ///< pixels from one factor to the next: min(140, round(570 / NF))
  int HALF;       ///< pixels from level 1 to level 2: round(570 / (6 NF))
  int LABELSTEP;  ///< text columns between the factors' labels: min(20, round(72 / NF))
};
GraphSpacing ResponseGraphSpacing(int nf);

/// y(v) = 120 - 60 |(v - MINFACT) / (OVMEAN - MINFACT)|, formed in double
/// and rounded half to even; 60 for every value when OVMEAN equals MINFACT.
/// Values far off the screen are held at +-32767.
int GraphY(double v, float ovmean, float minfact);

/// RANGE: (MAXFACT - MINFACT) x 10 rounded down, divided by 10.
float GraphRange(float maxfact, float minfact);

/// The scale label of text row 2 + 6s, s = 0..2: (MINFACT + (2 - s) RANGE/2)
/// x 10 rounded down, divided by 10.
float GraphScaleLabel(float minfact, float range, int s);

/// Steps 1 to 7 of the graph on |screen| (new, blank): the lines, error bars,
/// level marks and mean dots, the scale labels, the level labels, the
/// pooling notes and " TYPE <SPACEBAR> TO CONTINUE". Reads the fields that
/// DrawResponseGraph reads.
void DrawResponsePicture(const AnalysisSession& s, Screen* screen);

#endif  // GRAPH_RESPONSE_GRAPH_H_

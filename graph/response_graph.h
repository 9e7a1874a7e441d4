// The response graph of the factor-level means.
#ifndef GRAPH_RESPONSE_GRAPH_H_
#define GRAPH_RESPONSE_GRAPH_H_

#include "session/session_state.h"

/// Draws the response graph and waits for a key. Reads NF, NLEV, FCODE,
/// MEANFACT, OVMEAN, SEFACT, POOLFLAG, POOLED, MAXFACT, MINFACT.
void DrawResponseGraph(AnalysisSession& s);

#endif  // GRAPH_RESPONSE_GRAPH_H_

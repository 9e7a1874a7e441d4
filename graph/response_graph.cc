// The response graph of the factor-level means.
#include "graph/response_graph.h"

// Not built yet: the stage is passed over.
void DrawResponseGraph(AnalysisSession& /*s*/) {}

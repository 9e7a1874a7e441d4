// Tables 4.6 and 4.9: the analysis of data and the summary of factor effects.
#include "report/analysis_tables.h"

// Not built yet: the stage is passed over.
void WriteTable46Head(AnalysisSession& /*s*/) {}
void WriteTable46Rows(AnalysisSession& /*s*/) {}
void BuildFactorLabels(AnalysisSession& /*s*/) {}
void WriteTable49Head(AnalysisSession& /*s*/) {}
void WriteTable49Rows(AnalysisSession& /*s*/) {}

// Tables 4.6 and 4.9: the analysis of data and the summary of factor effects.
#ifndef REPORT_ANALYSIS_TABLES_H_
#define REPORT_ANALYSIS_TABLES_H_


#include "session/session_state.h"

/// Table 4.6 in report file 6: the head; the row blocks and the footer.
void WriteTable46Head(AnalysisSession& s);
void WriteTable46Rows(AnalysisSession& s);

/// FLABEL(c) for c = 1..7: FCODE(c), ".", FNAME(c).
void BuildFactorLabels(AnalysisSession& s);

/// Table 4.9 in report file 9: the head; the row blocks and closing lines.
void WriteTable49Head(AnalysisSession& s);
void WriteTable49Rows(AnalysisSession& s);

#endif  // REPORT_ANALYSIS_TABLES_H_

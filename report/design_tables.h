// Tables 4.1 to 4.3: the factors, the L8 array and the experimenter's log.
#ifndef REPORT_DESIGN_TABLES_H_
#define REPORT_DESIGN_TABLES_H_

#include "session/session_state.h"

/// Table 4.1, complete, in report file 1.
void WriteTable41(AnalysisSession& s);

/// Table 4.2 in report file 2: head, the row of run |i|, closing lines.
void WriteTable42Head(AnalysisSession& s);
void WriteTable42Row(AnalysisSession& s, int i);
void WriteTable42Close(AnalysisSession& s);

/// Table 4.3 in report file 3: head, the entries of run |i|, closing lines.
void WriteTable43Head(AnalysisSession& s);
void WriteTable43Run(AnalysisSession& s, int i);
void WriteTable43Close(AnalysisSession& s);

#endif  // REPORT_DESIGN_TABLES_H_

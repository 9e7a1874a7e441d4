// Tables 4.4 and 4.5: the readings and the summary of every run.
#ifndef REPORT_DATA_TABLES_H_
#define REPORT_DATA_TABLES_H_


#include "session/session_state.h"

/// Table 4.4 in report file 4: head, the readings of run |i|, closing lines.
void WriteTable44Head(AnalysisSession& s);
void WriteTable44Run(AnalysisSession& s, int i);
void WriteTable44Close(AnalysisSession& s);

/// Table 4.5 in report file 5: head, the row of run |i|, closing lines.
void WriteTable45Head(AnalysisSession& s);
void WriteTable45Row(AnalysisSession& s, int i);
void WriteTable45Close(AnalysisSession& s);

#endif  // REPORT_DATA_TABLES_H_

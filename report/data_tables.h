// Tables 4.4 and 4.5: the readings and the summary of every run.
// Each writer writes whole lines to its report file and nothing else.
#ifndef REPORT_DATA_TABLES_H_
#define REPORT_DATA_TABLES_H_

#include "session/session_state.h"

/// Table 4.4 in report file 4: head (column numbers up to the K·R
/// readings), the readings of run |i| (1..8) eight to a line, closing
/// lines. Reads DATATITLE, K, R, TCVALUE.
void WriteTable44Head(AnalysisSession& s);
void WriteTable44Run(AnalysisSession& s, int i);
void WriteTable44Close(AnalysisSession& s);

/// Table 4.5 in report file 5: head, the row of run |i| (1..8), closing
/// lines. Reads DATATITLE, BETAUNIT, FCODE(1..7), LEVCOL, BETAVALUE,
/// SNTCVALUE.
void WriteTable45Head(AnalysisSession& s);
void WriteTable45Row(AnalysisSession& s, int i);
void WriteTable45Close(AnalysisSession& s);

#endif  // REPORT_DATA_TABLES_H_

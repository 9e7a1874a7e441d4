// Tables 4.1 to 4.3: the factors, the L8 array and the experimenter's log.
// Each writer writes whole lines to its report file and nothing else.
#ifndef REPORT_DESIGN_TABLES_H_
#define REPORT_DESIGN_TABLES_H_

#include "session/session_state.h"

/// Table 4.1, complete, in report file 1: the control factors, the signal
/// levels three to a line, the noise factors (when NNOISE > 0) and an empty
/// line. Reads NF, FCODE, FNAME, FLEVNAME, K, SIGCODE, SIGNAME, SIGLABEL,
/// NNOISE, NZCOL, NZNAME, NZLEVNAME.
void WriteTable41(AnalysisSession& s);

/// Table 4.2 in report file 2: head, the row of run |i| (1..8), closing
/// lines. Reads FCODE(1..7) and LEVCOL.
void WriteTable42Head(AnalysisSession& s);
void WriteTable42Row(AnalysisSession& s, int i);
void WriteTable42Close(AnalysisSession& s);

/// Table 4.3 in report file 3: head, the entries of run |i| (1..8), closing
/// lines; the layout with noise conditions when NNOISE > 0, whose rules
/// are 16 NF + 60 wide, else the plain one, 14 NF + 10 wide. Reads NF,
/// FNAME, COLLEVNAME, LEVCOL and, with noise, NZCOL, NZLEVNAME, LASTSLOT
/// and the run's NoiseConditions.
void WriteTable43Head(AnalysisSession& s);
void WriteTable43Run(AnalysisSession& s, int i);
void WriteTable43Close(AnalysisSession& s);

#endif  // REPORT_DESIGN_TABLES_H_

// Tables 4.6 and 4.9: the analysis of data and the summary of factor effects.
// Each writer writes whole lines to its report file and nothing else.
#ifndef REPORT_ANALYSIS_TABLES_H_
#define REPORT_ANALYSIS_TABLES_H_

#include "session/session_state.h"

/// Table 4.6 in report file 6: the head; then, once pooling is settled, the
/// row block of every factor 1..NF and the footer. F ratios (MSFACT /
/// MEANSQERR, rounded half to even) appear only when DOFERR > 0; " INF "
/// stands for one with MEANSQERR 0 or beyond the 32-bit range. Reads
/// DATATITLE, FLABEL, MEANFACT, DOFFACT, FACTSQ, MSFACT, PCTFACT, POOLED,
/// POOLFLAG, DOFERR, OVMEAN, ERRSQ, TOTSUMSQ, TOTFACTSQ, POOLERRSQ, MEANSQERR.
void WriteTable46Head(AnalysisSession& s);
void WriteTable46Rows(AnalysisSession& s);

/// FLABEL(c) for c = 1..7: FCODE(c), ".", FNAME(c). Writes FLABEL only.
void BuildFactorLabels(AnalysisSession& s);

/// Table 4.9 in report file 9: the head; then, once the optimum marks are
/// set, the row block of every factor 1..NF and the closing lines. Reads
/// what Table 4.6 reads (but not the sums of squares and the footer
/// values) and OPTMARK, FLEVNAME.
void WriteTable49Head(AnalysisSession& s);
void WriteTable49Rows(AnalysisSession& s);

#endif  // REPORT_ANALYSIS_TABLES_H_

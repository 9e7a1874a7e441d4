// Tables 4.1 to 4.3: the factors, the L8 array and the experimenter's log.
#include "report/design_tables.h"

// Not built yet: the stage is passed over.
void WriteTable41(AnalysisSession& /*s*/) {}
void WriteTable42Head(AnalysisSession& /*s*/) {}
void WriteTable42Row(AnalysisSession& /*s*/, int /*i*/) {}
void WriteTable42Close(AnalysisSession& /*s*/) {}
void WriteTable43Head(AnalysisSession& /*s*/) {}
void WriteTable43Run(AnalysisSession& /*s*/, int /*i*/) {}
void WriteTable43Close(AnalysisSession& /*s*/) {}

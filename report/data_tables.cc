// Tables 4.4 and 4.5: the readings and the summary of every run.
#include "report/data_tables.h"

// Not built yet: the stage is passed over.
void WriteTable44Head(AnalysisSession& /*s*/) {}
void WriteTable44Run(AnalysisSession& /*s*/, int /*i*/) {}
void WriteTable44Close(AnalysisSession& /*s*/) {}
void WriteTable45Head(AnalysisSession& /*s*/) {}
void WriteTable45Row(AnalysisSession& /*s*/, int /*i*/) {}
void WriteTable45Close(AnalysisSession& /*s*/) {}

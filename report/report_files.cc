// The nine report files: created and headed, shown on the console, listed at the end.
#include "report/report_files.h"

// Not built yet: the stage is passed over.
void CreateReportFiles(AnalysisSession& /*s*/) {}
void ShowReportFiles(AnalysisSession& /*s*/) {}
void ListReportFiles(AnalysisSession& /*s*/) {}
void CloseReportFiles(AnalysisSession& /*s*/) {}

// The measured-data file, read front to back in three portions.
#include "input/data_file.h"

// Not built yet: the stage is passed over.
void OpenDataFile(AnalysisSession& /*s*/) {}
void ReadSignalLevels(AnalysisSession& /*s*/) {}
bool NextReading(AnalysisSession& /*s*/, float* /*value*/) { return false; }

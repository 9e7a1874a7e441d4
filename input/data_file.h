// The measured-data file, read front to back in three portions.
#ifndef INPUT_DATA_FILE_H_
#define INPUT_DATA_FILE_H_

#include <string>
#include <string_view>

#include "input/items.h"
#include "session/session_state.h"

/// First portion: the name question, opening the file, DATATITLE and
/// BETAUNIT; then the signal-level count read ahead, the file left before
/// it. Reads BASENAME; writes data_file, DATATITLE, BETAUNIT,
/// data_levels_ahead. A missing file or one that ends before the two texts
/// stops with status 2; a fault of the count is left to ReadSignalLevels.
void OpenDataFile(AnalysisSession& s);

/// RMAX, the most readings at each of |k| signal levels (k >= 1):
/// round(600 / k), a half to the even number.
int MostReadingsPerLevel(int k);

/// Second portion: the signal levels and the readings count with their
/// checks. Reads K, DATATITLE; writes K, M, SIGLABEL, SIGNAME (on a count
/// mismatch), R, RMAX and sizes TCVALUE. The worded limits stop with
/// status 1; a count that is not a whole number, R below 1, a malformed
/// item and a file that ends early stop with status 2.
void ReadSignalLevels(AnalysisSession& s);

/// Third portion: the next reading. Returns false, with the session
/// stopped, when the file ends or the item is not a number.
bool NextReading(AnalysisSession& s, float* value);

/// After the last reading of |reader| (the data file, or another file of
/// readings): when the file still holds items, one console line names the
/// file and how many items follow the last reading (an extra or a missing
/// number shifts every later reading, and this is the only sign of it).
/// Empty items at the very end (blank lines, a trailing comma) only ever
/// read as 0 and are not counted. The session goes on.
void WarnOfItemsAfterReadings(AnalysisSession& s, ItemReader& reader);

/// DATATITLE from the characteristic's name |name|: its first 12
/// characters, centred in 12 with round((12 - n) / 2) blanks in front, a
/// half going to the even number.
std::string CentredTitle(std::string_view name);

#endif  // INPUT_DATA_FILE_H_

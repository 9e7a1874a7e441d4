// The measured-data file, read front to back in three portions.
#include "input/data_file.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "input/file_names.h"
#include "input/items.h"
#include "session/console_input.h"
#include "text/line.h"
#include "text/number_format.h"
#include "text/number_syntax.h"

namespace {

// Reads text items until one is not empty.
bool ReadNonEmptyText(AnalysisSession& s, std::string* text, const std::string& expected) {
  std::string err;
  do {
    if (!s.stop.ErrorUnless(s.data_file->ReadText(text, expected, &err), err)) return false;
  } while (text->empty());
  return true;
}

// The name question, asked until a name in the current directory is given.
// Returns false with the session stopped.
bool AskDataFileName(AnalysisSession& s, std::string* name) {
  while (true) {
    s.console.Text("  TYPE THE FILENAME.EXT  WHICH CONTAINS MEASURED ")
        .Text(s.DATATITLE)
        .Text(" DATA")
        .End();
    s.console.Text("  <CR> TO READ FROM THE DEFAULT FILE '").Text(s.BASENAME).Text(".DAT'").End();
    std::string answer;
    if (!TextLineInput(s, &answer)) return false;
    std::string_view refusal = FileNameRefusal(answer);
    if (refusal.empty()) {
      *name = DataFileName(answer, s.BASENAME);
      if (CurrentPlatform().files->IsPlainName(*name)) return true;
      // The system gives the name a meaning beyond this folder (a device).
      refusal = " ONLY FILES IN THE CURRENT DIRECTORY CAN BE USED ";
    }
    s.console.Text(refusal).End();
  }
}

// Reads the signal-level count: numbers until one is nonzero, which must
// be a whole number (a zero is whole, so refusing fractions first skips the
// same items). The count is kept as it stands, with no range limit: the
// checks that follow decide.
bool ReadLevelCount(ItemReader& reader, float* count, std::string* err) {
  do {
    if (!reader.ReadExactWhole(count, "the number of signal levels", err)) return false;
  } while (*count == 0);
  return true;
}

// The signal-level count K that ReadSignalLevels will go on with, read
// ahead from where |reader| stands, which it is left at; 0 when that stage
// stops on the count instead (each of its limits with its own lines).
int LevelCountAhead(ItemReader& reader) {
  const ItemPlace here = reader.Here();
  float kd = 0;
  std::string err;
  const bool read = ReadLevelCount(reader, &kd, &err);
  reader.ReturnTo(here);
  if (!read || kd > static_cast<float>(kMaxSignalLevels)) return 0;
  const int k = SaturatedInt(kd);
  return k >= 1 && k <= 199 ? k : 0;
}

// Steps 12 to 15: the signal levels, R and the summary line.
void ReadLevelsAndCount(AnalysisSession& s, float kd) {
  std::string err;
  ItemReader& reader = *s.data_file;
  for (int j = 1; j <= s.K; ++j) {
    float& m = s.M[static_cast<std::size_t>(j)];
    if (!s.stop.ErrorUnless(
            reader.ReadNumber(&m, "the value of signal level " + std::to_string(j), &err), err)) {
      return;
    }
    s.SIGLABEL[static_cast<std::size_t>(j)] = FirstCharacters(PlainText(m) + "        ", 8);
    s.console.Text(" SIGNAL LEVEL(").Number(static_cast<float>(j)).Text(") =").Number(m).End();
  }
  const std::string expected = "the number of readings at each signal level";
  float r = 0;
  if (!s.stop.ErrorUnless(reader.ReadExactWhole(&r, expected, &err), err)) return;
  s.R = SaturatedInt(r);
  if (r < 1) {
    const std::string shown = ShownWhole(r);
    s.stop.StopByError(reader.Where() + "'" + shown +
                       "' is not a whole number of at least 1; expected " + expected);
    return;
  }
  if (r > static_cast<float>(s.RMAX)) {
    const std::string rmax = PlainText(static_cast<float>(s.RMAX)) + " ";
    StopWithLines(s, {" NUMBER OF OBSERVATIONS AT EACH SIGNAL LEVEL " + PlainText(r) + " ",
                      " HAVE EXCEEDED THE MAXIMUM ALLOWED ....." + rmax, " TRY LESS THAN " + rmax});
    return;
  }
  s.console.Text(" NUMBER OF SIGNAL LEVELS ")
      .Number(kd)
      .Text(" and  NUMBER OF OBSERVATIONS FOR EACH SIGNAL LEVEL =")
      .Number(static_cast<float>(s.R))
      .End();
  reader.SetMark();
}

}  // namespace

std::string CentredTitle(std::string_view name) {
  const std::string cut = FirstCharacters(name, 12);
  const long long lead = RoundHalfEven((12.0 - CharacterCount(cut)) / 2.0);
  return FitToCharacters(std::string(static_cast<std::size_t>(lead), ' ') + cut, 12);
}

void OpenDataFile(AnalysisSession& s) {
  std::string name;
  if (!AskDataFileName(s, &name)) return;
  std::string content;
  std::string reason;
  if (!CurrentPlatform().files->Read(name, &content, &reason)) {
    s.stop.StopByError(CannotRead(name, reason));
    return;
  }
  s.data_file = std::make_unique<ItemReader>(name, std::move(content));
  std::string text;
  if (!ReadNonEmptyText(s, &text, "the name of the measured characteristic")) return;
  s.DATATITLE = CentredTitle(text);
  // The whole texts are moved, not copied, and cut before they are padded:
  // a long one is held once.
  s.characteristic = std::move(text);
  if (!ReadNonEmptyText(s, &text, "the unit of beta")) return;
  s.BETAUNIT = FitToCharacters(" " + FirstCharacters(text, 11), 12);
  s.beta_unit = std::move(text);
  s.data_levels_ahead = LevelCountAhead(*s.data_file);
}

int MostReadingsPerLevel(int k) {
  return static_cast<int>(RoundHalfEven(static_cast<double>(kMaxReadings) / k));
}

void ReadSignalLevels(AnalysisSession& s) {
  if (s.data_file == nullptr) {
    s.stop.StopByError("the measured-data file is not open");
    return;
  }
  float kd = 0;
  std::string err;
  if (!s.stop.ErrorUnless(ReadLevelCount(*s.data_file, &kd, &err), err)) return;
  if (kd > static_cast<float>(kMaxSignalLevels)) {
    StopWithLines(s, {" NUMBER OF SIGNAL LEVELS (ABSOLUTE MAX DIM 200)",
                      " HAS BEEN EXCEEDED.....TRY 200 OR LESS "});
    return;
  }
  if (static_cast<double>(kd) != s.K) {
    s.console.End();
    s.console.End();
    WarningResult warning;
    warning.lines = {" THE NUMBER SIGNAL LEVELS IN .PAR FILE AND .DAT FILE",
                     " DO NOT MATCH ============>  WARNING <=============="};
    for (const std::string& line : warning.lines) s.console.Text(line).End();
    s.warnings.push_back(std::move(warning));
    s.K = SaturatedInt(kd);
    s.SIGNAME = s.DATATITLE;
    s.signal_name = s.characteristic;
    Pause(s, 5);
    if (s.stop.stopped()) return;
  }
  if (s.K < 1 || s.K > 199) {
    StopWithLines(s, {"ERROR IN SIGNAL LEVELS !!! SIGNAL LEVELS MUST BE 2 TO 200"});
    return;
  }
  s.RMAX = MostReadingsPerLevel(s.K);
  s.SizeReadings();
  ReadLevelsAndCount(s, kd);
}

bool NextReading(AnalysisSession& s, float* value) {
  if (s.data_file == nullptr) {
    s.stop.StopByError("the measured-data file is not open");
    return false;
  }
  const int index = s.data_file->ItemsSinceMark();
  std::string err;
  if (s.data_file->ReadNumber(value, "", &err)) return true;
  // The report of a fault ends with what was expected: the place of the
  // reading, built only now. Readings stand run by run, level by level,
  // reading by reading.
  if (s.K > 0 && s.R > 0) {
    const int r = index % s.R + 1;
    const int j = index / s.R % s.K + 1;
    const int i = index / (s.R * s.K) + 1;
    err += "reading " + std::to_string(r) + " at signal level " + std::to_string(j) + " of run " +
           std::to_string(i);
  } else {
    err += "a reading";
  }
  s.stop.StopByError(err);
  return false;
}

void WarnOfItemsAfterReadings(AnalysisSession& s, ItemReader& reader) {
  int items = 0;
  int counted = 0;  // the items up to the last one that is not empty
  for (Item item; reader.Next(&item);) {
    ++items;
    if (!item.text.empty()) counted = items;
  }
  if (counted == 0) return;
  const std::string line = " WARNING -- " + PlainText(static_cast<float>(counted)) +
                           " MORE ITEMS IN " + reader.file_name() +
                           " AFTER THE LAST READING; CHECK FOR AN EXTRA OR A MISSING READING ";
  s.console.Text(line).End();
  s.items_after_readings.push_back(line);
  WarningResult warning;
  warning.lines = {line};
  s.warnings.push_back(std::move(warning));
}

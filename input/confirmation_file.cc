// The confirmation file of --confirm.
#include "input/confirmation_file.h"

#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "input/data_file.h"
#include "input/file_names.h"
#include "input/items.h"
#include "results/markup.h"
#include "text/number_format.h"

namespace {

// Stops the session with a refusal of the item read last: |shown| is not
// |what|.
void Refuse(AnalysisSession& s, const ItemReader& reader, const std::string& shown,
            std::string_view what, const std::string& expected) {
  s.stop.StopByError(reader.Where() + "'" + shown + "' is not " + std::string(what) +
                     "; expected " + expected);
}

// The settings: one level, 1 or 2, for each control factor in turn.
bool ReadSettings(AnalysisSession& s, ItemReader& reader) {
  s.confirm_levels.fill(0);
  std::string err;
  for (int k = 1; k <= s.NF; ++k) {
    const std::string factor = "factor " + ShownItem(s.FCODE[static_cast<std::size_t>(k)]);
    const std::string expected = "the level of " + factor + " (setting " + std::to_string(k) +
                                 " of " + std::to_string(s.NF) + ") of the confirmation run";
    float level = 0;
    if (!s.stop.ErrorUnless(reader.ReadExactWhole(&level, expected, &err), err)) return false;
    if (level != 1 && level != 2) {
      Refuse(s, reader, ShownWhole(level), "a level of " + factor + " (1 or 2)", expected);
      return false;
    }
    s.confirm_levels[static_cast<std::size_t>(k)] = static_cast<int>(level);
  }
  return true;
}

// The number of readings at each signal level: at least 2, for a line and
// its scatter, and no more than the data file may hold at its |k| levels.
bool ReadReadingsCount(AnalysisSession& s, ItemReader& reader, int k) {
  const std::string expected =
      "the number of readings at each signal level of the confirmation run";
  std::string err;
  float r = 0;
  if (!s.stop.ErrorUnless(reader.ReadExactWhole(&r, expected, &err), err)) return false;
  if (r < 2) {
    Refuse(s, reader, ShownWhole(r), "a whole number of at least 2", expected);
    return false;
  }
  const int rmax = MostReadingsPerLevel(k);
  if (r > static_cast<float>(rmax)) {
    Refuse(s, reader, ShownWhole(r),
           "at most " + std::to_string(rmax) + ", the most readings at each of " +
               std::to_string(k) + " signal levels",
           expected);
    return false;
  }
  s.confirm_r = static_cast<int>(r);
  return true;
}

// The readings count and the |k| times that many readings.
bool ReadReadings(AnalysisSession& s, ItemReader& reader, int k) {
  if (!ReadReadingsCount(s, reader, k)) return false;
  s.confirm_readings.clear();
  s.confirm_readings.reserve(static_cast<std::size_t>(k) * static_cast<std::size_t>(s.confirm_r));
  std::string err;
  for (int j = 1; j <= k; ++j) {
    for (int r = 1; r <= s.confirm_r; ++r) {
      float value = 0;
      if (!reader.ReadNumber(&value, "", &err)) {
        s.stop.StopByError(err + "reading " + std::to_string(r) + " at signal level " +
                           std::to_string(j) + " of the confirmation run");
        return false;
      }
      s.confirm_readings.push_back(value);
    }
  }
  return true;
}

}  // namespace

void OpenConfirmationFile(AnalysisSession& s) {
  if (s.confirm_name.empty()) return;
  const std::string& name = s.confirm_name;
  std::string_view refusal = FileNameRefusal(name);
  if (refusal.empty() && !CurrentPlatform().files->IsPlainName(name)) {
    // The system gives the name a meaning beyond this folder (a device).
    refusal = " ONLY FILES IN THE CURRENT DIRECTORY CAN BE USED ";
  }
  if (!refusal.empty()) {
    // The program's own refusal lines stand between blanks; the error line
    // takes the words alone.
    s.stop.StopByError("--confirm " + ShownItem(name) + ": " + Trimmed(refusal));
    return;
  }
  std::string content;
  std::string reason;
  if (!CurrentPlatform().files->Read(name, &content, &reason)) {
    s.stop.StopByError(CannotRead(name, reason));
    return;
  }
  // The program's own format: every item is written, none is empty.
  auto reader = std::make_unique<ItemReader>(name, std::move(content), EmptyItems::kRefused);
  // Which item is which depends on the experiment, read later; that every
  // item is a number can be told now, before the first question.
  const std::string expected =
      "a number of the confirmation run (a level of its settings, its number of readings at each "
      "signal level or a reading)";
  std::string err;
  do {
    float value = 0;
    if (!s.stop.ErrorUnless(reader->ReadNumber(&value, expected, &err), err)) return;
  } while (!reader->AtEnd());
  reader->Rewind();
  s.confirm_file = std::move(reader);
}

void ReadConfirmationStructure(AnalysisSession& s) {
  if (s.confirm_file == nullptr) return;
  ItemReader& reader = *s.confirm_file;
  if (!ReadSettings(s, reader) || s.data_levels_ahead == 0) return;
  ReadReadings(s, reader, s.data_levels_ahead);
}

void ReadConfirmationRun(AnalysisSession& s) {
  if (s.confirm_file == nullptr) return;
  ItemReader& reader = *s.confirm_file;
  // Read ahead, the readings stand at the signal levels the data file gave.
  assert(s.confirm_r == 0 || s.K == s.data_levels_ahead);
  if (s.confirm_r == 0 && !ReadReadings(s, reader, s.K)) return;
  WarnOfItemsAfterReadings(s, reader);
  s.confirm_file.reset();
}

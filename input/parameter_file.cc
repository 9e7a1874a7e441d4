// The parameter file: its name question, its items and their checks.
#include "input/parameter_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

#include "input/file_names.h"
#include "input/items.h"
#include "session/console_input.h"
#include "text/line.h"
#include "text/number_format.h"
#include "text/number_syntax.h"

namespace {

// How one reading of a file ended.
enum class Outcome {
  kRead,      // the file is read and checked
  kAskAgain,  // a recoverable fault: the name question comes again
  kStopped,   // the session is stopped
};

constexpr std::string_view kPleaseCorrect = " PLEASE CORRECT IT IN THE INPUT (.PAR) FILE";

// The items of one parameter file, read for the session: every failure
// stops the session with the reader's one-line report.
class ParameterItems {
 public:
  ParameterItems(AnalysisSession& s, ItemReader& items) : s_(s), items_(items) {}

  bool Text(std::string* text, const std::string& expected) {
    return Check(items_.ReadText(text, expected, &err_));
  }
  bool Number(float* value, const std::string& expected) {
    return Check(items_.ReadNumber(value, expected, &err_));
  }
  bool Whole(float* value, const std::string& expected) {
    return Check(items_.ReadWhole(value, expected, &err_));
  }
  // A whole number for an int field of the session: one beyond the int
  // range is kept at its end, past every limit that a check compares with.
  bool Whole(int* value, const std::string& expected) {
    float whole = 0;
    if (!Whole(&whole, expected)) return false;
    *value = SaturatedInt(whole);
    return true;
  }
  // Reads whole numbers until one is nonzero.
  bool NonzeroWhole(int* value, const std::string& expected) {
    do {
      if (!Whole(value, expected)) return false;
    } while (*value == 0);
    return true;
  }
  // Reads numbers until one is nonzero; the number is kept as it stands.
  bool NonzeroNumber(float* value, const std::string& expected) {
    do {
      if (!Number(value, expected)) return false;
    } while (*value == 0);
    return true;
  }
  const ItemReader& reader() const { return items_; }

 private:
  bool Check(bool ok) { return s_.stop.ErrorUnless(ok, err_); }

  AnalysisSession& s_;
  ItemReader& items_;
  std::string err_;
};

// How errors name control factor |k|: by its code letter once it has one.
std::string FactorLabel(const AnalysisSession& s, int k) {
  const std::string& code = s.FCODE[static_cast<std::size_t>(k)];
  if (code.empty() || code == " ") return "control factor " + std::to_string(k);
  return "factor " + ShownItem(code);
}

// Items 3a to 3d for control factor |k|.
bool ReadControlFactor(AnalysisSession& s, ParameterItems& items, int k) {
  const auto slot = static_cast<std::size_t>(k);
  std::string text;
  if (!items.Text(&text, "the code of control factor " + std::to_string(k))) return false;
  s.FCODE[slot] = FirstCharacters(text, 1);
  const std::string factor = FactorLabel(s, k);
  std::string name;
  if (!items.Text(&name, "the name of " + factor)) return false;
  s.FNAME[slot] = "  " + FitToCharacters(name, 10);
  float levels = 0;
  if (!items.Whole(&levels, "the number of levels of " + factor)) return false;
  s.NLEV[slot] = SaturatedInt(levels);
  // The L8 array has two-level columns only: any other count would leave
  // level means that do not exist.
  if (levels != 2) {
    const std::string count = ShownWhole(levels);
    s.stop.StopByError(items.reader().Where() + factor + " (" + ShownItem(name) + ") has " + count +
                       " levels; a control factor must have 2 levels");
    return false;
  }
  // The whole texts are moved, not copied: a long one is held once.
  s.factor_name[slot] = std::move(name);
  for (int l = 1; l <= 2; ++l) {
    if (!items.Text(&text, "the name of level " + std::to_string(l) + " of " + factor)) {
      return false;
    }
    s.FLEVNAME[slot][static_cast<std::size_t>(l)] = FitToCharacters(text, 6);
    s.level_name[slot][static_cast<std::size_t>(l)] = std::move(text);
  }
  return true;
}

// Items 4 to 7: the signal factor and its labels.
Outcome ReadSignalFactor(AnalysisSession& s, ParameterItems& items) {
  std::string text;
  if (!items.Text(&text, "the code of the signal factor")) return Outcome::kStopped;
  s.SIGCODE = FirstCharacters(text, 1);
  if (!items.Text(&text, "the name of the signal factor")) return Outcome::kStopped;
  s.SIGNAME = FirstCharacters(text, 12);
  s.signal_name = std::move(text);
  if (s.SIGCODE == "0" || s.SIGNAME == "0") {
    s.console.Text(" PARAMETER FILE not HAVING A SIGNAL FACTOR ???").End();
    s.console.Text(" ?????????????????????????????????????????????").End();
    return Outcome::kAskAgain;
  }
  if (!items.NonzeroWhole(&s.K, "the number of signal levels")) return Outcome::kStopped;
  // The measured-data file supplies the levels that count; labels past the
  // table are read and dropped.
  s.signal_label.clear();
  for (int j = 1; j <= s.K; ++j) {
    if (!items.Text(&text, "the label of signal level " + std::to_string(j))) {
      return Outcome::kStopped;
    }
    // The table's label is the data file's (ReadSignalLevels): until then
    // it keeps no more than the table shows, and the whole label is held
    // once, for the result files.
    if (j <= kSignalTable) {
      s.SIGLABEL[static_cast<std::size_t>(j)] = FirstCharacters(text, 8);
      s.signal_label.push_back(std::move(text));
    }
  }
  return Outcome::kRead;
}

// The block for a noise keyword that is neither "0" nor "NOISE"/"noise".
void WriteUnknownKeyword(AnalysisSession& s) {
  s.console.Text(" CHAR1$  =").Text(s.CHAR1);
  // Print zones start at columns 1, 15, 29, ...: the next one after the
  // current column, so at least one blank separates the two items.
  constexpr int kZone = 14;
  const int zone = 1 + kZone * ((s.console.column() - 1) / kZone + 1);
  s.console.Column(zone).Text(" PROCESS$ =").Text(s.PROCESS).End();
  s.console.Text(" PARAMETER FILE HAVING MORE DATA ???").End();
}

// The place of noise factor |n| (NZCOL already moved to NF + 1 when it was
// above NF): a slot above the control factors is the next free one.
void PlaceNoiseFactor(AnalysisSession& s, int n, bool* first_taken, bool* second_taken) {
  const auto nz = static_cast<std::size_t>(n);
  if (s.NZCOL[nz] <= s.NF) return;
  int slot = s.NF + 3;
  if (!*first_taken) {
    slot = s.NF + 1;
    *first_taken = true;
  } else if (!*second_taken) {
    slot = s.NF + 2;
    *second_taken = true;
  }
  s.NZCOL[nz] = slot;
  // The highest slot in use, whatever the order in which the noise factors
  // come: a later factor in a control column keeps a slot above NF listed.
  s.LASTSLOT = std::max(s.LASTSLOT, slot);
  s.FCODE[static_cast<std::size_t>(slot)] = std::to_string(slot % 10);
  s.FNAME[static_cast<std::size_t>(slot)] = s.NZNAME[nz];
}

// Items 10a to 10d for noise factor |n|.
bool ReadNoiseFactor(AnalysisSession& s, ParameterItems& items, int n, bool* first_taken,
                     bool* second_taken) {
  const auto nz = static_cast<std::size_t>(n);
  const std::string factor = "noise factor " + std::to_string(n);
  std::string name;
  if (!items.Text(&name, "the name of " + factor)) return false;
  if (!items.Whole(&s.NZCOL[nz], "the column of " + factor)) return false;
  if (s.NZCOL[nz] > s.NF) s.NZCOL[nz] = s.NF + 1;
  if (s.NZCOL[nz] > kSlots || s.NZCOL[nz] < 1) {
    StopWithLines(s, {" NOISE FACTORS CAN BE ASSIGNED only UPTO COLUMN 7", kPleaseCorrect});
    return false;
  }
  s.NZNAME[nz] = FitToCharacters(name, 12);
  s.noise_name[nz] = std::move(name);
  s.noise_level_name[nz].clear();
  PlaceNoiseFactor(s, n, first_taken, second_taken);
  if (!items.Whole(&s.NZNLEV[nz], "the number of levels of " + factor)) return false;
  if (s.NZNLEV[nz] != s.NZNLEV[1]) {
    StopWithLines(
        s, {" all NOISE FACTORS MUST HAVE same NUMBER OF LEVELS ( 2 OR 3 only )", kPleaseCorrect});
    return false;
  }
  if (s.NZNLEV[1] == 2) s.NZLAYOUT = NoiseLayout::kL4;
  if (s.NZNLEV[1] == 3) s.NZLAYOUT = NoiseLayout::kL9;
  if (s.NZNLEV[nz] > 3) {
    StopWithLines(s, {" NUMBER OF LEVELS NOISE FACTORS CAN HAVE IS 2 OR 3 only", kPleaseCorrect});
    return false;
  }
  // Counts below 1 are not refused; the product is kept inside the int
  // range so that three large negative counts cannot overflow it.
  const std::int64_t comb = static_cast<std::int64_t>(s.NZCOMB) * s.NZNLEV[nz];
  s.NZCOMB = static_cast<int>(std::clamp<std::int64_t>(comb, std::numeric_limits<int>::min(),
                                                       std::numeric_limits<int>::max()));
  const auto slot = static_cast<std::size_t>(s.NZCOL[nz]);
  for (int l = 1; l <= s.NZNLEV[nz]; ++l) {
    std::string text;
    if (!items.Text(&text, "the name of level " + std::to_string(l) + " of " + factor)) {
      return false;
    }
    s.NZLEVNAME[slot][static_cast<std::size_t>(l)] = FitToCharacters(text, 6);
    s.noise_level_name[nz].push_back(std::move(text));
  }
  return true;
}

// The noise-layout question: YES in any case chooses the full factorial.
bool AskNoiseLayout(AnalysisSession& s) {
  if (s.NZLAYOUT == NoiseLayout::kL4 || s.NZLAYOUT == NoiseLayout::kL9) {
    const bool two = s.NZLAYOUT == NoiseLayout::kL4;
    s.console.Text("***** ")
        .Number(static_cast<float>(s.NNOISE))
        .Text(two ? "  NOISE FATORS EACH WITH 2 LEVELS  *****"
                  : "  NOISE FATORS EACH WITH 3-LEVELS  *****")
        .End();
    s.console
        .Text(two ? " CHOOSE all FACTORIAL COMBINATIONS OR NOISE ARRAY L4 (DEFAULT)"
                  : " CHOOSE all FACTORIAL COMBINATIONS OR NOISE ARRAY L9 (DEFAULT)")
        .End();
    s.console.Text("        YES                        OR       <ENTER>").End();
  }
  std::string answer;
  if (!TextLineInput(s, &answer)) return false;
  std::transform(answer.begin(), answer.end(), answer.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  if (answer == "YES") s.NZLAYOUT = NoiseLayout::kFullFactorial;
  return true;
}

// Items 9 to 11 and the layout that follows from them.
bool ReadNoiseSection(AnalysisSession& s, ParameterItems& items) {
  if (!items.Whole(&s.NNOISE, "the number of noise factors")) return false;
  if (s.NNOISE > kMaxNoise) {
    StopWithLines(s, {" NUMBER OF NOISE FACTORS only UPTO 3 ARE ALLOWED", kPleaseCorrect});
    return false;
  }
  // Absent noise factors count as single-level factors in the layouts.
  if (s.NNOISE == 1) s.NZNLEV[2] = s.NZNLEV[3] = 1;
  if (s.NNOISE == 2) s.NZNLEV[3] = 1;
  bool first_taken = false;
  bool second_taken = false;
  s.NZCOMB = 1;
  s.LASTSLOT = s.NF;
  for (int n = 1; n <= s.NNOISE; ++n) {
    if (!ReadNoiseFactor(s, items, n, &first_taken, &second_taken)) return false;
  }
  if (!items.Number(&s.NZASK, "the noise-layout choice")) return false;
  if (RoundHalfEven(static_cast<double>(s.NZASK)) != 0 && !AskNoiseLayout(s)) return false;
  s.LOGSTEP = (s.NZLAYOUT == NoiseLayout::kFullFactorial && s.NZCOMB > 9) ? 100 : 10;
  return true;
}

// Reads and checks the items of one parameter file.
Outcome ReadItems(AnalysisSession& s, ItemReader& reader) {
  ParameterItems items(s, reader);
  if (!items.Text(&s.PARTITLE, "the title of the experiment")) return Outcome::kStopped;
  // NF is compared as it stands: 0.5 is no zero to skip, and 6.5 is no
  // count of factors.
  float nf = 0;
  if (!items.NonzeroNumber(&nf, "the number of control factors")) return Outcome::kStopped;
  s.console.Text(" NF =").Number(nf).End();
  const int whole_nf = SaturatedInt(std::trunc(nf));
  if (static_cast<float>(whole_nf) != nf || !s.variant->AcceptsFactorCount(whole_nf)) {
    StopWithLines(s, {"", "", s.variant->count_message_1, "", s.variant->count_message_2, "", ""});
    return Outcome::kStopped;
  }
  s.NF = whole_nf;
  s.CHAR1.clear();
  s.PROCESS.clear();
  for (int k = 1; k <= s.NF; ++k) {
    if (!ReadControlFactor(s, items, k)) return Outcome::kStopped;
  }
  for (int k = s.NF + 1; k <= kColumns; ++k) {
    const auto slot = static_cast<std::size_t>(k);
    s.FCODE[slot] = " ";
    s.FNAME[slot] = std::string(12, ' ');
    s.NLEV[slot] = 2;
    s.FLEVNAME[slot][1] = std::string(6, ' ');
    s.FLEVNAME[slot][2] = std::string(6, ' ');
  }
  const Outcome signal = ReadSignalFactor(s, items);
  if (signal != Outcome::kRead) return signal;
  if (!items.Text(&s.CHAR1, "the noise keyword (0, NOISE or noise)")) return Outcome::kStopped;
  if (s.CHAR1 == "0") return Outcome::kRead;
  if (s.CHAR1 != "NOISE" && s.CHAR1 != "noise") {
    WriteUnknownKeyword(s);
    return Outcome::kAskAgain;
  }
  return ReadNoiseSection(s, items) ? Outcome::kRead : Outcome::kStopped;
}

// A second line for the report when the default file of an empty answer is
// missing here but installed with the samples: a new user learns where.
std::string SamplesHint(const std::string& name, bool asked_default) {
  Files& files = *CurrentPlatform().files;
  if (!asked_default || files.Exists(name)) return "";
  const std::string folder = SamplesFolder();
  if (!files.Exists(folder + "/" + name)) return "";
  return "\n" + name + ": the sample experiments are installed in " + folder;
}

// The name question, asked until a name is accepted. Returns false with
// the session stopped.
bool AskParameterFileName(AnalysisSession& s, std::string* base, bool* asked_default) {
  while (true) {
    s.console.Text("  TYPE THE FILENAME.EXT  WHICH CONTAINS PARAMETER DATA").End();
    s.console.Text(s.variant->default_file_line).End();
    std::string answer;
    if (!TextLineInput(s, &answer)) return false;
    *asked_default = answer.empty();
    if (*asked_default) answer = s.variant->default_parameter_file;
    std::string refusal;
    if (ParameterBaseName(answer, base, &refusal)) {
      // The system may give some names a meaning beyond this folder.
      if (CurrentPlatform().files->IsPlainName(*base + ".PAR")) return true;
      refusal = " ONLY FILES IN THE CURRENT DIRECTORY CAN BE USED ";
    }
    s.console.Text(refusal).End();
  }
}

}  // namespace

void ReadParameterFile(AnalysisSession& s) {
  while (!s.stop.stopped()) {
    bool asked_default = false;
    if (!AskParameterFileName(s, &s.BASENAME, &asked_default)) return;
    const std::string name = s.BASENAME + ".PAR";
    std::string content;
    std::string reason;
    if (!CurrentPlatform().files->Read(name, &content, &reason)) {
      s.stop.StopByError(CannotRead(name, reason) + SamplesHint(name, asked_default));
      return;
    }
    ItemReader reader(name, std::move(content));
    if (ReadItems(s, reader) != Outcome::kAskAgain) return;
  }
}

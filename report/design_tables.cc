// Tables 4.1 to 4.3: the factors, the L8 array and the experimenter's log.
#include "report/design_tables.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string>
#include <string_view>
#include <vector>

#include "design/noise_layout.h"

namespace {

// Four blanks, a bar, |width| - 6 hyphens and a bar: |width| characters.
std::string Rule(int width) {
  return "    |" + std::string(static_cast<std::size_t>(width - 6), '-') + "|";
}

// Four blanks, a bar, |width| - 6 blanks and a bar.
std::string Frame(int width) {
  return "    |" + std::string(static_cast<std::size_t>(width - 6), ' ') + "|";
}

// NF, kept inside the L8 columns so that no table is indexed past its end.
int FactorCount(const AnalysisSession& s) { return std::clamp(s.NF, 0, kColumns); }

// A noise count below 0 reads no noise factor: such an experiment is laid
// out like one without noise factors, in every table.
bool HasNoiseFactors(const AnalysisSession& s) { return s.NNOISE > 0; }

void Line(LineWriter& w, const std::string& text) {
  w.Text(text);
  w.End();
}

// ---- Table 4.1 ----

constexpr int kTable41Width = 58;

void WriteControlFactors(AnalysisSession& s) {
  LineWriter& w = s.report[1];
  for (int k = 1; k <= FactorCount(s); ++k) {
    w.Text("    | ").Text(s.FCODE[k]).Text(". ").Text(s.FNAME[k]).Text("      ");
    w.Text(s.FLEVNAME[k][1]).Text("     ").Text(s.FLEVNAME[k][2]);
    w.Column(kTable41Width).Text("|").End();
  }
}

// The signal labels, three to a line in columns 25, 35 and 46; a K that is
// a multiple of 3 leaves a last line without a label.
void WriteSignalLevels(AnalysisSession& s) {
  LineWriter& w = s.report[1];
  w.Text("    | ").Text(s.SIGCODE).Text(".  ").Text(s.SIGNAME).Text(" ");
  w.Column(24).Text(" ");
  const int levels = std::clamp(s.K, 0, kSignalTable);
  for (int j = 1; j <= levels; ++j) {
    if (j % 3 != 0) {
      w.Text(s.SIGLABEL[j]).Text("  ");
      continue;
    }
    w.Column(46).Text(s.SIGLABEL[j]).Column(kTable41Width).Text("|").End();
    w.Text("    | ").Column(24).Text(" ");
  }
  w.Column(kTable41Width).Text("|").End();
}

void WriteNoiseFactors(AnalysisSession& s) {
  LineWriter& w = s.report[1];
  Line(w, Frame(kTable41Width));
  Line(w, "    |  NOISE  FACTOR                 LEVEL               |");
  Line(w, "    |                       1          2          3      |");
  Line(w, Frame(kTable41Width));
  for (int n = 1; n <= std::min(s.NNOISE, kMaxNoise); ++n) {
    const int c = std::clamp(s.NZCOL[n], 0, kSlots);
    w.Text("    | NZ-").Text(s.FCODE[c]).Column(12).Text(s.NZNAME[n]);
    w.Column(27).Text(s.NZLEVNAME[c][1]).Column(38).Text(s.NZLEVNAME[c][2]);
    w.Column(49).Text(s.NZLEVNAME[c][3]).Column(kTable41Width).Text("|").End();
  }
  Line(w, Frame(kTable41Width));
  Line(w, Rule(kTable41Width));
}

// ---- Table 4.2 ----

constexpr int kTable42Width = 76;

// ---- Table 4.3 ----

// Without noise factors the separators stand at 10 + 14 s, s = 0..NF.
int PlainLogWidth(int nf) { return 14 * nf + 10; }

void WritePlainEmptyCells(AnalysisSession& s) {
  LineWriter& w = s.report[3];
  w.Text("    |    ");
  for (int c = 0; c <= FactorCount(s); ++c) w.Column(10 + 14 * c).Text("|");
  w.End();
}

void WritePlainLogHead(AnalysisSession& s) {
  const int nf = FactorCount(s);
  LineWriter& w = s.report[3];
  const int width = PlainLogWidth(nf);
  w.Text("    .").Column(19).Text(" TABLE 4.3 EXPERIMENTER'S LOG").End();
  Line(w, Rule(width));
  w.Text("    |Expt");
  for (int c = 0; c <= nf; ++c) w.Column(10 + 14 * c).Text("|");
  w.End();
  w.Text("    | No.").Column(10).Text("|");
  for (int c = 1; c <= nf; ++c) w.Text(s.FNAME[c]).Column(10 + 14 * c).Text("|");
  w.End();
  WritePlainEmptyCells(s);
  Line(w, Rule(width));
  WritePlainEmptyCells(s);
}

void WritePlainLogRun(AnalysisSession& s, int i) {
  LineWriter& w = s.report[3];
  w.Text("    | ").Number(static_cast<float>(i)).Column(10).Text("|");
  for (int c = 1; c <= FactorCount(s); ++c) {
    const int cell = c == 1 ? 14 : 14 * c - 2;
    w.Column(cell).Text(s.COLLEVNAME[c][s.LEVCOL[c][i]]).Column(10 + 14 * c).Text("|");
  }
  w.End();
  if (i % 2 == 0) WritePlainEmptyCells(s);
}

// With noise factors the separators stand at 12 + 16 s, s = 0..NF + 3, and
// the inner bar at 12 + 16 NF divides the factors from the measurements.
int InnerBar(int nf) { return 12 + 16 * nf; }

void WriteNoiseSeparators(AnalysisSession& s, int last) {
  LineWriter& w = s.report[3];
  for (int c = 0; c <= last; ++c) w.Column(12 + 16 * c).Text("|");
  w.End();
}

std::string NoiseHeadRule(int nf) {
  return "    |" + std::string(static_cast<std::size_t>(16 * nf + 6), '-') + "|" +
         std::string(47, '-') + "|";
}

void WriteNoiseLogHead(AnalysisSession& s) {
  const int nf = FactorCount(s);
  LineWriter& w = s.report[3];
  const int bar = InnerBar(nf);
  const int last = nf + 3;
  w.Text("    .").Column(19).Text(" TABLE 4.3 EXPERIMENTER'S LOG").Column(bar);
  w.Text("||     ( NOISE CAPTURING )  MEASUREMENTS").Column(bar + 48).Text("||").End();
  Line(w, NoiseHeadRule(nf));
  w.Text("    |Expt");
  WriteNoiseSeparators(s, last);
  w.Text("    | No. ").Column(12).Text("|");
  for (int c = 1; c <= last; ++c) {
    const int name = c <= 3 ? 16 * c - 2 : 16 * c - 1;
    w.Column(name).Text(s.FNAME[c]).Column(12 + 16 * c).Text("|");
  }
  w.End();
  w.Text("    |");
  WriteNoiseSeparators(s, last);
  Line(w, NoiseHeadRule(nf));
}

// The noise factor that takes |slot|: the first n of 1..NNOISE with
// NZCOL(n) = slot, or 0 when the slot holds none.
int NoiseFactorInSlot(const AnalysisSession& s, int slot) {
  for (int n = 1; n <= std::min(s.NNOISE, kMaxNoise); ++n) {
    if (s.NZCOL[n] == slot) return n;
  }
  return 0;
}

// Writes what a log row shows for |slot| of run |i| under |condition|, |n|
// the noise factor in the slot (NoiseFactorInSlot) or 0: the
// column's level name, followed by the noise level where a noise factor
// shares the column, or the noise level alone in a slot outside the L8
// array. The two names go on as one text: written one after the other they
// count the same characters, unless the second starts with a UTF-8
// continuation byte that could complete the end of the first.
void WriteSlotSetting(LineWriter& w, const AnalysisSession& s, int slot, int i, int n,
                      const NoiseCondition& condition) {
  std::string_view level;
  if (slot <= kColumns) level = s.COLLEVNAME[slot][s.LEVCOL[slot][i]];
  if (n == 0) {
    w.Text(level);
    return;
  }
  const std::string_view noise = s.NZLEVNAME[slot][std::clamp(condition.level[n], 0, 5)];
  // The top bits of the first byte, not DecodeUtf8: only a continuation
  // byte can join the end of the level name, whatever character it ends.
  const bool joins = !noise.empty() && (static_cast<unsigned char>(noise[0]) & 0xC0) == 0x80;
  if (joins) {
    w.Text(std::string(level) + std::string(noise));
  } else {
    w.Text(level).Text(noise);
  }
}

void WriteNoiseLogRun(AnalysisSession& s, int i) {
  const int nf = FactorCount(s);
  LineWriter& w = s.report[3];
  // Slots 1..NF are always in use; LASTSLOT adds the noise slots above NF.
  const int last = std::clamp(std::max(s.LASTSLOT, nf), 0, kSlots);
  // The noise factor of every slot, the same on every row of the run.
  std::array<int, kSlots + 1> noise{};
  for (int c = 1; c <= last; ++c) noise[static_cast<std::size_t>(c)] = NoiseFactorInSlot(s, c);
  for (const NoiseCondition& condition : NoiseConditions(s, i)) {
    w.Text("    | ").Integer(static_cast<std::int16_t>(condition.row));
    for (int c = 1; c <= last; ++c) {
      const int n = noise[static_cast<std::size_t>(c)];
      if (c == 1) {
        w.Column(12).Text("|  ");
        WriteSlotSetting(w, s, c, i, n, condition);
        w.Column(28).Text("|");
      } else {
        w.Column(16 * c);
        WriteSlotSetting(w, s, c, i, n, condition);
        w.Column(12 + 16 * c).Text("|");
      }
    }
    w.Text(" ").End();
  }
  if (last >= 2 && last <= kColumns) {
    w.Text("    |     ");
    WriteNoiseSeparators(s, last);
  }
  // The run rule: "||" at the inner bar and the one after it.
  w.Text("    |").Text(std::string(static_cast<std::size_t>(16 * nf + 6), '-')).Text("||");
  w.Text(std::string(46, '-')).Text("|").End();
}

}  // namespace

void WriteTable41(AnalysisSession& s) {
  LineWriter& w = s.report[1];
  Line(w, "           TABLE 4.1 CONTROL FACTORS AND THEIR LEVELS          ");
  Line(w, Rule(kTable41Width));
  Line(w, "    |                          LEVEL                     |");
  Line(w, Frame(kTable41Width));
  Line(w, "    | CONTROL FACTOR        1          2                 |");
  Line(w, Frame(kTable41Width));
  Line(w, Rule(kTable41Width));
  Line(w, Frame(kTable41Width));
  WriteControlFactors(s);
  Line(w, Frame(kTable41Width));
  Line(w, Rule(kTable41Width));
  Line(w, Frame(kTable41Width));
  w.Text("    | SIGNAL FACTOR      ( number of levels = ").Integer(static_cast<std::int16_t>(s.K));
  w.Text(" )").Column(kTable41Width).Text("|").End();
  Line(w, Frame(kTable41Width));
  WriteSignalLevels(s);
  Line(w, Rule(kTable41Width));
  if (HasNoiseFactors(s)) WriteNoiseFactors(s);
  w.End();
}

void WriteTable42Head(AnalysisSession& s) {
  LineWriter& w = s.report[2];
  Line(w, "                 TABLE 4.2 L8 ORTHOGONAL ARRAY AND FACTOR ASSIGNMENT        ");
  Line(w, Rule(kTable42Width));
  Line(w, "    |                             Column Numbers and                       |");
  Line(w, "    |                             Factor Assignment*                       |");
  Line(w, "    |             -----------------------------------------------------    |");
  w.Text("    | Expt ");
  for (int c = 1; c <= kColumns; ++c) w.Column(12 + 8 * c).Text(std::to_string(c));
  w.Column(kTable42Width).Text("|").End();
  w.Text("    |  No. ");
  for (int c = 1; c <= kColumns; ++c) w.Column(12 + 8 * c).Text(s.FCODE[c]);
  w.Column(kTable42Width).Text("|").End();
  Line(w, Rule(kTable42Width));
  Line(w, Frame(kTable42Width));
}

void WriteTable42Row(AnalysisSession& s, int i) {
  assert(i >= 1 && i <= kRuns);
  LineWriter& w = s.report[2];
  w.Text("    | ").Number(static_cast<float>(i));
  for (int c = 1; c <= kColumns; ++c) {
    w.Column(11 + 8 * c).Number(static_cast<float>(s.LEVCOL[c][i]));
  }
  w.Column(kTable42Width).Text("|").End();
}

void WriteTable42Close(AnalysisSession& s) {
  LineWriter& w = s.report[2];
  Line(w, Frame(kTable42Width));
  Line(w, Rule(kTable42Width));
  Line(w, " ");
}

void WriteTable43Head(AnalysisSession& s) {
  if (HasNoiseFactors(s)) {
    WriteNoiseLogHead(s);
  } else {
    WritePlainLogHead(s);
  }
}

void WriteTable43Run(AnalysisSession& s, int i) {
  assert(i >= 1 && i <= kRuns);
  if (HasNoiseFactors(s)) {
    WriteNoiseLogRun(s, i);
  } else {
    WritePlainLogRun(s, i);
  }
}

void WriteTable43Close(AnalysisSession& s) {
  LineWriter& w = s.report[3];
  // With noise factors the rule after run 8 already closes the table.
  if (!HasNoiseFactors(s)) Line(w, Rule(PlainLogWidth(FactorCount(s))));
  Line(w, " ");
}

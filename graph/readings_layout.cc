// The layout of the readings-and-fits picture.
#include "graph/readings_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "text/line.h"

namespace {

// A character's width as a share of the font size: enough for texts in
// capitals, as the parameter files mostly write them.
constexpr double kCharShare = 0.7;
constexpr int kColumns = 4;          // panels in a row
constexpr double kAxisRoom = 70;     // tick labels and the axis title left of a row
constexpr double kGap = 18;          // between two panels of a row
constexpr int kHeadLines = 3;        // the run, its levels code, beta and its value
constexpr double kRowGap = 58;       // the signal labels and the room under them
constexpr int kLabelCharacters = 8;  // a signal label's room at most, as Table 4.1 prints it
constexpr char kBeta[] = "\xCE\xB2";

// Rounds down to whole characters, each taken as 0.7 * 15 = 10.5 units wide, and gives at least 1
// so that no caller asks for a fit to nothing. A panel 229.5 units wide holds 21 characters.
int CharactersIn(double room) {
  return std::max(1, static_cast<int>(room / (kCharShare * kReadingsTextSize)));
}

// The estimated width at the text size, by the same share as CharactersIn, so that cutting a text
// and placing it agree.
double TextWidth(const std::string& text) {
  return CharacterCount(text) * kCharShare * kReadingsTextSize;
}

std::string Line(const std::string& text, double room) {
  return FitText(text, CharactersIn(room), 1)[0];
}

// The least-squares slope through the origin of reading |r| of each signal
// level of |values|.
double ConditionBeta(std::span<const float> values, std::size_t per_level, std::size_t r,
                     const std::vector<float>& levels) {
  // Sum of M * y over sum of M * M, in double so that the float products lose little. Levels 1 and
  // 2 with readings 3 and 4 give (3 + 8) / (1 + 4) = 2.2.
  double my = 0;
  double mm = 0;
  // Readings lie level by level, so reading r of level j is at j * per_level + r. The second test
  // ends the sum early where a run has fewer values than its levels call for.
  for (std::size_t j = 0; j < levels.size() && j * per_level + r < values.size(); ++j) {
    my += static_cast<double>(levels[j]) * values[j * per_level + r];
    mm += static_cast<double>(levels[j]) * levels[j];
  }
  // With no levels, or all of them 0, there is no slope to find; 0 stands in for the division by
  // zero.
  return mm > 0 ? my / mm : 0;
}

// Factor codes with the run's level numbers, such as "A1 B2". The run must have a level for each
// factor, as the index is not checked.
std::string LevelsCode(const SessionResults& r, const RunResult& run) {
  std::string code;
  for (std::size_t k = 0; k < r.factors.size(); ++k) {
    if (k > 0) code += ' ';
    code += r.factors[k].code;
    code += std::to_string(run.levels[k]);
  }
  return code;
}

std::string Values(float beta, float value_db) {
  return std::string(kBeta) + " = " + ShownNumber(beta, ShownForm::kEightChar) + ", " +
         ShownNumber(value_db, ShownForm::kSixChar) + " dB";
}

// The readings of |run| (0: the confirmation run) that the test flags, as
// indices into its values.
std::vector<std::size_t> Flagged(const SessionResults& r, int run, std::size_t per_level) {
  std::vector<std::size_t> flagged;
  for (const OutlyingReadingResult& o : r.outlying_readings) {
    // Runs, levels and readings count from 1 here, so anything below 1 has no index and would wrap
    // in the unsigned arithmetic below.
    if (o.run != run || o.signal_level < 1 || o.reading < 1) continue;
    // A reading number past its level's last would land among the next level's readings.
    if (static_cast<std::size_t>(o.reading) > per_level) continue;
    // With 4 readings a level, reading 2 of level 3 becomes 2 * 4 + 1 = 9. The level has no upper
    // check here; an index past the values gets no ring when the panel is drawn.
    flagged.push_back(static_cast<std::size_t>(o.signal_level - 1) * per_level +
                      static_cast<std::size_t>(o.reading - 1));
  }
  return flagged;
}

std::vector<PanelPlace> MakePanels(const SessionResults& r, const ReadingStyles& styles,
                                   double panel_width) {
  std::vector<PanelPlace> panels;
  // At least 1, since the drawing divides a reading's index by it to find the signal level.
  const auto per_level = static_cast<std::size_t>(std::max(r.repetitions, 1));
  for (std::size_t i = 0; i < r.runs.size(); ++i) {
    const RunResult& run = r.runs[i];
    PanelPlace p;
    p.id = "readings-run-" + std::to_string(i + 1);
    p.head = {Line("Run " + std::to_string(i + 1), panel_width),
              Line(LevelsCode(r, run), panel_width),
              Line(Values(run.beta, run.value), panel_width)};
    // A view, not a copy: it looks into the run inside the results.
    p.values = run.values;
    p.per_level = per_level;
    p.beta = run.beta;
    // Known styles promise per_level entries for each run, which is what makes the indexing by m
    // below valid. Otherwise both lists stay empty and the panel gets one kind of mark.
    if (styles.known) {
      p.styles = styles.style[i];
      for (std::size_t m = 0; m < per_level; ++m) {
        p.condition_lines.push_back(
            {p.styles[m], ConditionBeta(run.values, per_level, m, r.signal_values)});
      }
    }
    // The flagged readings name runs from 1, while i counts from 0.
    p.flagged = Flagged(r, static_cast<int>(i) + 1, per_level);
    panels.push_back(std::move(p));
  }
  if (r.has_confirmation) {
    const ConfirmationResult& c = r.confirmation;
    PanelPlace p;
    p.id = "readings-confirmation";
    p.head = {Line("Confirmation run", panel_width), Line(Trimmed(c.settings_code), panel_width),
              Line(Values(c.beta, c.observed_db), panel_width)};
    p.values = c.readings;
    // The confirmation run has its own number of repetitions, which may differ from the runs'. It
    // gets no styles and no condition lines.
    p.per_level = static_cast<std::size_t>(std::max(c.repetitions, 1));
    p.beta = c.beta;
    p.flagged = Flagged(r, 0, p.per_level);
    panels.push_back(std::move(p));
  }
  return panels;
}

// The label of signal level |j|, cut to its room.
std::string SignalLabel(const SessionResults& r, std::size_t j) {
  // A level without a label in the results shows its number instead; j must be an index into the
  // signal values.
  const std::string label =
      j < r.signal_labels.size()
          ? std::string(FittedStart(TrimmedView(r.signal_labels[j]), kLabelCharacters, 1))
          : ShortestText(r.signal_values[j]);
  return FitText(label, kLabelCharacters, 1)[0];
}

// The room right of the largest signal level, as a share of the signal
// axis's span: enough for its label to stand whole inside the panel and
// half the gap to the next, and never less than 6 %.
double RightMargin(const ReadingsLayout& l, const SessionResults& r) {
  double share = 0.06;
  // The size stands for "none found yet"; if it is still there after the loop, no level is finite
  // and the least share is used.
  std::size_t last = l.signal_values.size();
  for (std::size_t j = 0; j < l.signal_values.size(); ++j) {
    if (!std::isfinite(l.signal_values[j])) continue;
    if (last == l.signal_values.size() || l.signal_values[j] > l.signal_values[last]) last = j;
  }
  if (last == l.signal_values.size()) return share;
  // Half the label stands right of its level; half the gap, less 2 units of clearance, may be used
  // outside the panel. PlaceLabels tests against the same bound, so change both together.
  const double need = TextWidth(SignalLabel(r, last)) / 2 - kGap / 2 + 2;
  // The margin is a share s of the span, and s / (1 + s) of the panel when the axis is not widened
  // at the left too, hence need / (panel - need). An 8-character label is 84 wide: need is 42 - 9
  // + 2 = 35, and 35 / 194.5 gives about 0.18.
  if (need > 0 && need < l.panel_width / 2) share = std::max(share, need / (l.panel_width - need));
  return share;
}

// Every reading, every line's ends and 0 on the response axis.
void ChooseAxes(ReadingsLayout& l, const SessionResults& r) {
  double low = 0;
  double high = 0;
  // Both ends start at 0, so the origin, where the fitted lines meet, stays on the axis.
  l.x_low = l.x_high = 0;
  for (const float m : l.signal_values) {
    if (!std::isfinite(m)) continue;
    l.x_low = std::min(l.x_low, static_cast<double>(m));
    l.x_high = std::max(l.x_high, static_cast<double>(m));
  }
  // Without a finite level other than 0 the span is 0, and X() would divide by it; the axis then
  // runs from 0 to 1.
  if (!(l.x_high - l.x_low > 0) || !std::isfinite(l.x_high - l.x_low)) {
    l.x_low = 0;
    l.x_high = 1;
  }
  // Taken before either end moves, so that both margins are shares of the same span.
  const double span = l.x_high - l.x_low;
  // Only negative levels need room at the left; otherwise 0 stays on the panel's left edge.
  if (l.x_low < 0) l.x_low -= span * 0.06;
  l.x_high += span * RightMargin(l, r);
  const auto cover = [&](double v) {
    // A value that is not finite must not stretch the axis. The drawing puts such readings at 0,
    // which the range holds in any case.
    if (!std::isfinite(v)) return;
    low = std::min(low, v);
    high = std::max(high, v);
  };
  for (const PanelPlace& p : l.panels) {
    for (const float v : p.values) cover(v);
    // A straight line is bounded by its ends, so these two points cover it. They are the widened
    // ends, so the signal axis must be settled first.
    for (const double end : {l.x_low, l.x_high}) {
      cover(p.beta * end);
      for (const ConditionLine& c : p.condition_lines) cover(c.beta * end);
    }
  }
  l.y = ChooseTicks(low, high);
  // Readings of one sign start their axis at 0, where the lines start.
  if (low >= 0 && l.y.first < 0) {
    // The tick steps below 0, rounded because the quotient may miss a whole number slightly. From
    // -20 in steps of 20 with 6 ticks, one goes: 0 to 80 with 5 ticks. At least 2 ticks stay, so
    // that Y() has a height to divide by.
    const int below = static_cast<int>(std::lround(-l.y.first / l.y.step));
    l.y.first = 0;
    l.y.count = std::max(2, l.y.count - below);
  } else if (high <= 0 && l.y.last() > 0) {
    // The mirror case: the first tick stays and only the count shrinks, so the axis ends at 0.
    const int above = static_cast<int>(std::lround(l.y.last() / l.y.step));
    l.y.count = std::max(2, l.y.count - above);
  }
}

// The labels of the signal levels, cut to their room, each left out that
// would run into the one shown before it.
void PlaceLabels(ReadingsLayout& l, const SessionResults& r) {
  // Far left of any label, so the first one is held only by the panel's own bound.
  double shown_end = -1e9;
  // Its left is 0, so X() gives offsets within a panel, and one set of labels serves them all. The
  // axis ends must be final by now.
  const PanelPlace origin;
  for (std::size_t j = 0; j < l.signal_values.size(); ++j) {
    const std::string text = SignalLabel(r, j);
    if (!std::isfinite(l.signal_values[j])) continue;
    const double x = l.X(origin, l.signal_values[j]);
    const double half = TextWidth(text) / 2;
    // Inside the panel and half the gap on either side, clear of the next
    // panel's labels.
    if (x - half < std::max(shown_end + 6, 2 - kGap / 2) ||
        x + half > l.panel_width + kGap / 2 - 2) {
      continue;
    }
    l.labels.push_back({l.signal_values[j], text});
    // Moves only for a label that is shown, so one left out does not block the next. Levels are
    // taken in stored order, and one lower than the last shown is left out.
    shown_end = x + half;
  }
}

std::vector<LegendEntry> LegendEntries(const SessionResults& r, const ReadingStyles& styles) {
  std::vector<LegendEntry> legend;
  if (styles.known) {
    for (std::size_t c = 0; c < styles.conditions.size(); ++c) {
      // The index c is the same style number the panels' marks carry, which ties each entry to its
      // colour and shape.
      legend.push_back(
          {LegendSymbol::kMark, static_cast<int>(c),
           FitText(ConditionName(r, styles.conditions[c]), kConditionCharacters, 1)[0]});
    }
    // Its readings have the plain mark, which needs an entry of its own only when the other marks
    // are styled.
    if (r.has_confirmation) legend.push_back({LegendSymbol::kMark, -1, "confirmation run"});
  } else {
    legend.push_back({LegendSymbol::kMark, -1, "reading"});
  }
  legend.push_back({LegendSymbol::kFit, -1, "the run's line " + std::string(kBeta) + " M"});
  if (styles.known) {
    legend.push_back(
        {LegendSymbol::kConditionFit, -1, "a condition's own line " + std::string(kBeta) + "j M"});
  }
  legend.push_back({LegendSymbol::kFlag, -1, "reading the outlier test flags"});
  return legend;
}

// The legend's items in rows from the left margin; returns the y of the
// row after the last.
double PlaceLegend(ReadingsLayout& l, double y) {
  double at = kReadingsMargin;
  for (LegendEntry& e : l.legend) {
    // 40 units for the symbol, then the text: "reading" takes 40 + 73.5 = 113.5, and the next item
    // starts 32 further on.
    const double width = 40 + TextWidth(e.text);
    // The first item of a row is never moved down, so one too wide for the picture leaves no empty
    // row before it.
    if (at > kReadingsMargin && at + width > l.width - kReadingsMargin) {
      at = kReadingsMargin;
      y += 24;
    }
    e.x = at;
    e.y = y;
    at += width + 32;
  }
  return y + 24;
}

std::string Fixed(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// The outlier test's statement and the readings it flags.
std::vector<ListLine> ListLines(const SessionResults& r, double room) {
  std::vector<std::string> statement;
  // The first run's count stands for every run in the total below, which holds only while all runs
  // have equally many readings.
  const std::size_t n = r.runs.empty() ? 0 : r.runs[0].values.size();
  // A bound that is not a number means that no test was made.
  if (std::isnan(r.outlier_bound)) {
    statement.push_back("Outlier test: none, as a run has fewer than 4 readings.");
  } else {
    statement.push_back(
        "Outlier test: a reading is flagged when its externally studentized residual about its "
        "run's line, |t|, is at least " +
        Fixed(r.outlier_bound) + " (Bonferroni, 5 % over the " + std::to_string(n * r.runs.size()) +
        " readings of the eight runs).");
  }
  if (r.has_confirmation) {
    statement.push_back(std::isnan(r.confirmation_outlier_bound)
                            ? "The confirmation run has fewer than 4 readings: not tested."
                            : "The confirmation run's " +
                                  std::to_string(r.confirmation.readings.size()) +
                                  " readings, a family of their own: |t| at least " +
                                  Fixed(r.confirmation_outlier_bound) + ".");
  }
  if (r.outlying_readings.empty()) statement.push_back("No reading is flagged.");
  std::vector<ListLine> lines;
  for (const std::string& s : statement) {
    // The statements wrap over as many lines as they need, whereas a flagged reading below is cut
    // to one.
    for (std::string& line : WrapText(s, CharactersIn(room))) lines.push_back({false, line});
  }
  for (const OutlyingReadingResult& o : r.outlying_readings) {
    // A level number of 0 wraps to a huge index, fails the check below and leaves the label empty.
    const auto j = static_cast<std::size_t>(o.signal_level - 1);
    const std::string label =
        j < r.signal_labels.size()
            ? FitText(std::string(FittedStart(TrimmedView(r.signal_labels[j]), 12, 1)), 12, 1)[0]
            : "";
    const std::string t = std::isinf(o.studentized) ? "t infinite: the rest lie on the line"
                                                    : "t = " + Fixed(o.studentized);
    const std::string text = (o.run == 0 ? "Confirmation run" : "Run " + std::to_string(o.run)) +
                             ", signal level " + std::to_string(o.signal_level) + " (" + label +
                             "), reading " + std::to_string(o.reading) + ": " +
                             ShownNumber(o.value, ShownForm::kPlain) + "; " + t;
    lines.push_back({true, FitText(text, CharactersIn(room), 1)[0]});
  }
  return lines;
}

}  // namespace

ReadingStyles MakeReadingStyles(const SessionResults& r) {
  ReadingStyles styles;
  const auto per_level = static_cast<std::size_t>(std::max(r.repetitions, 1));
  styles.known = !r.noise.empty() && !r.runs.empty() &&
                 std::all_of(r.runs.begin(), r.runs.end(), [&](const RunResult& run) {
                   // One run with another number of conditions makes the styles unknown for all of
                   // them, so no panel mixes the two ways of marking.
                   return run.noise_conditions.size() == per_level;
                 });
  if (!styles.known) return styles;
  for (const RunResult& run : r.runs) {
    std::vector<int> style;
    for (const std::vector<int>& levels : run.noise_conditions) {
      auto at = std::find(styles.conditions.begin(), styles.conditions.end(), levels);
      // Inserting may move the vector's storage, so the iterator is taken anew from insert for the
      // subtraction below. Conditions {1,1}, {1,2}, {1,1} get styles 0, 1, 0.
      if (at == styles.conditions.end()) at = styles.conditions.insert(at, levels);
      style.push_back(static_cast<int>(at - styles.conditions.begin()));
    }
    styles.style.push_back(std::move(style));
  }
  return styles;
}

namespace {

// |text| without its blanks, and of a long text only the start the legend
// reads.
std::string_view Shown(const std::string& text) {
  // The result is a view into the text, which must outlive its use.
  return FittedStart(TrimmedView(text), kConditionCharacters, 1);
}

}  // namespace

std::string ConditionName(const SessionResults& r, const std::vector<int>& levels) {
  std::string name;
  for (std::size_t n = 0; n < levels.size() && n < r.noise.size(); ++n) {
    const NoiseFactorResult& noise = r.noise[n];
    // Level numbers count from 1; a 0 wraps to a huge index and so is shown as a number below.
    const auto level = static_cast<std::size_t>(levels[n] - 1);
    if (n > 0) name += ", ";
    name += Shown(noise.name);
    name += ' ';
    // Both branches become a string_view; the temporary from to_string lives until the end of the
    // statement, after += has copied it.
    name += level < noise.levels.size() ? Shown(noise.levels[level]) : std::to_string(levels[n]);
  }
  return name;
}

ReadingsLayout MakeReadingsLayout(const SessionResults& r) {
  ReadingsLayout l;
  const double room = l.width - 2 * kReadingsMargin;
  // What the margins, the axis room and three gaps leave, in four: (1042 - 70 - 54) / 4 = 229.5.
  l.panel_width = (room - kAxisRoom - (kColumns - 1) * kGap) / kColumns;
  // CharactersIn counts at the text size, so the room is scaled for the larger title: 1042 * 15 /
  // 20 = 781.5 units, or 74 characters.
  l.title = FitText(r.title, CharactersIn(room * kReadingsTextSize / kReadingsTitleSize), 2);
  // Of the long texts only the starts the lines can show.
  const int subtitle_width = CharactersIn(room * kReadingsTextSize / kReadingsSubtitleSize);
  const std::string_view characteristic = TrimmedView(r.characteristic);
  const std::string start(FittedStart(characteristic, subtitle_width, 2));
  l.subtitle =
      FitText((start.empty() ? "The readings" : start) + " against the signal " + r.signal_code +
                  ". " + std::string(FittedStart(TrimmedView(r.signal_name), subtitle_width, 2)) +
                  ", run by run, with each run's line through the origin",
              subtitle_width, 2);
  const std::string axis(FittedStart(characteristic, CharactersIn(kReadingsPlotHeight), 1));
  // The title runs up the axis, so its room is the plot's height.
  l.axis_title = Line(axis.empty() ? "reading" : axis, kReadingsPlotHeight);
  // The steps from here depend on each other: RightMargin reads these values and the panel width,
  // ChooseAxes also the panels' lines, and PlaceLabels the finished signal axis.
  l.signal_values = r.signal_values;
  const ReadingStyles styles = MakeReadingStyles(r);
  l.panels = MakePanels(r, styles, l.panel_width);
  ChooseAxes(l, r);
  PlaceLabels(l, r);
  l.title_y = kReadingsMargin + kReadingsTitleSize;
  // The 26 here and the 20 below are the line heights WriteTitles steps by; they must stay equal
  // to its own.
  l.subtitle_y = l.title_y + 26.0 * static_cast<double>(l.title.size());
  double row_top = l.subtitle_y + 20.0 * static_cast<double>(l.subtitle.size()) + 12;
  for (std::size_t k = 0; k < l.panels.size(); ++k) {
    PanelPlace& p = l.panels[k];
    p.column = static_cast<int>(k % kColumns);
    if (k > 0 && p.column == 0) {
      // A row takes 3 * 18 + 190 + 58 = 302 units. It is added only when a new row begins, so
      // after the loop row_top is still the last row's.
      row_top += kHeadLines * kReadingsHeadLine + kReadingsPlotHeight + kRowGap;
    }
    // Columns start at 94, 341.5, 589 and 836.5; the last ends at 1066, which is the right margin.
    p.left = kReadingsMargin + kAxisRoom + p.column * (l.panel_width + kGap);
    p.head_y = row_top + kReadingsTextSize;
    p.top = row_top + kHeadLines * kReadingsHeadLine + 4;
  }
  const double legend_y =
      row_top + kHeadLines * kReadingsHeadLine + kReadingsPlotHeight + kRowGap + 4;
  l.legend = LegendEntries(r, styles);
  // The legend must be filled before this call, which sets its items' places and tells where the
  // list can start.
  l.list_y = PlaceLegend(l, legend_y) + 8;
  l.list = ListLines(r, room);
  // Last, since the height depends on how many lines the list came to.
  l.height = l.list_y + kReadingsListLine * static_cast<double>(l.list.size()) + kReadingsMargin;
  return l;
}

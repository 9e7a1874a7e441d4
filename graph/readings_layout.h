// Where everything of the readings-and-fits picture stands, worked out from
// the results before anything is drawn.
#ifndef GRAPH_READINGS_LAYOUT_H_
#define GRAPH_READINGS_LAYOUT_H_

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "graph/response_graph_svg.h"
#include "results/session_results.h"

/// The picture's measures, in user units: it is as wide as the widest
/// main-effects plot (1090 units) and its smallest text as high as that
/// plot's (15 units), so that both print alike.
inline constexpr int kReadingsTitleSize = 20;
inline constexpr int kReadingsSubtitleSize = 16;
inline constexpr int kReadingsTextSize = 15;
inline constexpr double kReadingsWidth = 1090;
inline constexpr double kReadingsMargin = 24;
inline constexpr double kReadingsPlotHeight = 190;
inline constexpr double kReadingsHeadLine = 18;
inline constexpr double kReadingsListLine = 20;

/// The noise conditions the readings were taken under, as the marks tell
/// them apart: one style a condition (its levels of the noise factors),
/// numbered in the order the runs first give them. Known when there are
/// noise factors and each reading of a signal level has a condition of its
/// own (reading r under condition r, as the experimenter's log has them).
struct ReadingStyles {
  bool known = false;
  std::vector<std::vector<int>> conditions;  ///< the noise levels of each style
  /// style[i][r]: the style of reading r (0-based, within its signal level)
  /// of run i (0-based); empty when the conditions are not known.
  std::vector<std::vector<int>> style;
};
ReadingStyles MakeReadingStyles(const SessionResults& r);

/// The characters a condition's name has in the legend.
inline constexpr int kConditionCharacters = 40;

/// The name of a condition as the experimenter's log names it: each noise
/// factor's name and its level's name, "HUMIDITY DRY, OPERATOR DAY"; of a
/// long name only the start that FitText reads for the legend's
/// kConditionCharacters, so that the legend copies no long text whole.
std::string ConditionName(const SessionResults& r, const std::vector<int>& levels);

/// A signal level's label under the panels, where it has room.
struct SignalLabel {
  double value = 0;  ///< M(j)
  std::string text;  ///< the parameter file's label, cut to its room
};

/// A condition's own line through the origin in a panel.
struct ConditionLine {
  int style = 0;
  double beta = 0;
};

/// One panel: a run's (or the confirmation run's) readings and lines.
struct PanelPlace {
  std::string id;            ///< "readings-run-N" or "readings-confirmation"
  int column = 0;            ///< 0..3
  double left = 0, top = 0;  ///< the plot's top left corner
  double head_y = 0;         ///< the base line of the head's first line
  std::vector<std::string> head;
  std::span<const float> values;  ///< signal level by signal level
  std::size_t per_level = 1;
  double beta = 0;
  /// The style of reading r of a level; empty: one kind of mark.
  std::vector<int> styles;
  std::vector<ConditionLine> condition_lines;
  std::vector<std::size_t> flagged;  ///< the readings the outlier test flags
};

enum class LegendSymbol { kMark, kFit, kConditionFit, kFlag };
struct LegendEntry {
  LegendSymbol symbol = LegendSymbol::kMark;
  int style = -1;  ///< the mark's style, -1 for the one kind of mark
  std::string text;
  double x = 0, y = 0;
};

/// A line of the outlier test's list under the legend.
struct ListLine {
  bool flagged = false;  ///< a flagged reading, not the test's statement
  std::string text;
};

struct ReadingsLayout {
  double width = kReadingsWidth, height = 0, panel_width = 0;
  std::vector<std::string> title, subtitle;
  double title_y = 0, subtitle_y = 0;
  std::string axis_title;  ///< the characteristic, up the response axis
  std::vector<float> signal_values;
  std::vector<SignalLabel> labels;
  double x_low = 0, x_high = 1;  ///< the signal axis's ends
  AxisTicks y;                   ///< the response axis
  std::vector<PanelPlace> panels;
  std::vector<LegendEntry> legend;
  std::vector<ListLine> list;
  double list_y = 0;
  /// The x of signal value |m| and the y of response |v| in panel |p|.
  double X(const PanelPlace& p, double m) const {
    return p.left + (m - x_low) / (x_high - x_low) * panel_width;
  }
  double Y(const PanelPlace& p, double v) const {
    return p.top + kReadingsPlotHeight - (v - y.first) / (y.last() - y.first) * kReadingsPlotHeight;
  }
};

/// The layout of the picture of |r|: the runs' panels, four to a row, and
/// the confirmation run's after them when it was checked. The views of the
/// panels look into |r|, which must outlive the layout.
ReadingsLayout MakeReadingsLayout(const SessionResults& r);

#endif  // GRAPH_READINGS_LAYOUT_H_

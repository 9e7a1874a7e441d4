// The picture file for reports: a main-effects plot of the session's results.
#include "graph/response_graph_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/utf8.h"
#include "text/analysis_choice.h"
#include "text/line.h"

namespace {

// The parts of the picture, in user units. The picture's width depends on
// the number of panels alone (at most 1090 units, for seven), and its
// smallest text is 15 units: scaled to the 186 mm of a printed line it is
// still 7 pt. Widths of texts are estimated from their character counts
// at a generous share of the font size, and texts are wrapped and cut to
// the room they have.
constexpr double kCharShare = 0.62;
constexpr int kTitleSize = 20;
constexpr int kSubtitleSize = 16;
constexpr int kHeadSize = 15;
constexpr int kLabelSize = 15;
constexpr double kMargin = 24;
constexpr double kAxisRoom = 90;  // tick labels and the axis title left of the panels
constexpr double kPanel = 136;    // the width of a factor's panel
// The widest picture: seven factors' panels. With the panel of a
// confirmation run beside them, the panels narrow to keep to it.
constexpr double kWidest = 2 * kMargin + kAxisRoom + 7 * kPanel;
constexpr double kPlotHeight = 300;
constexpr double kBarEnd = 6;  // half the width of an error bar's ends
constexpr double kPointRadius = 4;
constexpr int kHeadLines = 3;  // lines of a panel head at most
constexpr int kLevelLines = 2;
// The level means stand at a quarter and three quarters of a panel, so that
// a level name has as much room towards its neighbour in the panel as
// towards the one in the next; a name's lines keep kLevelGap clear of both.
constexpr double kLevelAt[2] = {0.25, 0.75};
constexpr double kLevelGap = 6;
// DejaVu Sans, the usual fallback of sans-serif, sets capitals and digits
// about 0.68 of the font size wide and other letters about 0.56; a level
// name is measured at those shares, every other character at the letters'.
constexpr double kCapitalShare = 0.68;
constexpr double kOtherShare = 0.56;
constexpr char kInk[] = "black";
constexpr char kGrey[] = "#8c8c8c";
constexpr char kObservedInk[] = "#1f5fbf";
constexpr char kEllipsis[] = "\xE2\x80\xA6";

double TextWidth(const std::string& text, int size) {
  return CharacterCount(text) * kCharShare * size;
}

// The characters of a line of |size| in |room| units.
int CharactersIn(double room, int size) {
  return std::max(1, static_cast<int>(room / (kCharShare * size)));
}

// The plot's marks, over the pictures' element writer.
class Svg : public SvgWriter {
 public:
  explicit Svg(TextSink& out) : SvgWriter(out) {}

  void Text(const char* kind, double x, double y, const char* anchor, int size,
            const std::string& text, const char* fill = kInk, const char* extra = "") {
    SvgWriter::Text(kind, x, y, anchor, size, text, fill, extra);
  }
  void Line(const char* kind, double x1, double y1, double x2, double y2, const char* stroke = kInk,
            const char* extra = "") {
    SvgWriter::Line(kind, x1, y1, x2, y2, stroke, extra);
  }
  void Point(double x, double y, const char* fill) {
    Element("  <circle class=\"point\" cx=\"", x, "\" cy=\"", y, "\" r=\"", kPointRadius,
            "\" fill=\"", fill, "\"/>\n");
  }
  // The prediction of a confirmation run: a ring.
  void Ring(double x, double y) {
    Element("  <circle class=\"predicted\" cx=\"", x, "\" cy=\"", y, "\" r=\"", kPointRadius + 1,
            "\" fill=\"white\" stroke=\"", kInk, "\"/>\n");
  }
  // The observed value of a confirmation run: a diamond.
  void Diamond(double x, double y) {
    const double d = kPointRadius + 3;
    Element("  <polygon class=\"observed\" points=\"", x, ",", y - d, " ", x + d, ",", y, " ", x,
            ",", y + d, " ", x - d, ",", y, "\" fill=\"", kObservedInk, "\"/>\n");
  }
  // An error bar at |x| from |top| to |bottom|.
  void Bar(double x, double top, double bottom, const char* stroke) {
    Line("bar", x, top, x, bottom, stroke);
    Line("bar", x - kBarEnd, top, x + kBarEnd, top, stroke);
    Line("bar", x - kBarEnd, bottom, x + kBarEnd, bottom, stroke);
  }
};

std::string Quantity(const SessionResults& r) { return NamesOf(r.choice).plot_title; }

// The means a factor is drawn with: a pooled factor's own means, before
// they were replaced by the overall mean, in grey.
const std::array<float, 2>& DrawnMeans(const FactorResult& f) {
  return f.pooled ? f.unpooled_mean : f.mean;
}

// An item of the legend: its symbol and its text.
enum class Symbol { kPoint, kBar, kMeanLine, kPooledPoint, kPredicted, kObserved };
struct LegendItem {
  Symbol symbol;
  const char* kind;
  std::string text;
};

// A factor as a row of panels draws it: its means (a pooled factor's before
// pooling, in grey) and their standard error.
struct DrawnFactor {
  std::array<float, 2> mean{};
  double standard_error = 0;
  bool pooled = false;
};

// A row of panels on an axis of its own: the session's analysis, and under
// it the other analysis of the same runs (the two-step optimisation's).
struct Row {
  std::string quantity;  // the axis title
  float overall_mean = 0;
  std::vector<DrawnFactor> factors;
  double top = 0, bottom = 0;  // the plot's edges
  double pooled_y = 0;         // the line of the "pooled" marks
  AxisTicks ticks;
  // The y of value |v| on the axis.
  double At(double v) const {
    return bottom - (v - ticks.first) / (ticks.last() - ticks.first) * kPlotHeight;
  }
};

// Where everything stands, worked out before anything is drawn.
struct Layout {
  double width = 0, height = 0;
  double panel = kPanel;       // the width of a panel
  double left = 0, right = 0;  // the panels' edges
  std::vector<std::string> title, subtitle;
  std::string note;  // the warning under the titles, or ""
  double title_y = 0, subtitle_y = 0, note_y = 0, head_y = 0;
  Row first;  // the session's analysis
  // The other analysis, when the two-step optimisation has it, under its
  // caption.
  bool has_second = false;
  Row second;
  std::string second_caption;
  double second_caption_y = 0;
  std::vector<std::vector<std::string>> heads;
  std::vector<std::array<std::vector<std::string>, 2>> levels;
  double level_y = 0;
  std::vector<LegendItem> legend;
  std::vector<double> legend_x, legend_y;
};

// The one-line note of the session's warnings (each of which says
// WARNING), whole before it is cut.
std::string WarningNote(const SessionResults& r) {
  std::string note;
  for (const WarningResult& w : r.warnings) {
    for (const std::string& line : w.lines) note += " " + Trimmed(line);
  }
  return Trimmed(note);
}

}  // namespace

AxisTicks ChooseTicks(double low, double high) {
  if (!(low <= high)) std::swap(low, high);
  double span = high - low;
  if (!(span > 0)) {
    // Every value equal: an axis of a tenth of the value's size (1 dB at
    // least) around it.
    span = std::max(std::fabs(low) / 10, 1.0);
    low -= span / 2;
    high += span / 2;
  }
  const double margin = span / 20;
  const double raw = span / 5;
  const int exponent = static_cast<int>(std::floor(std::log10(raw)));
  const double unit = std::pow(10.0, exponent);
  const double fraction = raw / unit;
  const double factor = fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10;
  AxisTicks ticks;
  ticks.step = factor * unit;
  ticks.decimals = std::max(0, -(factor == 10 ? exponent + 1 : exponent));
  const double first = std::floor((low - margin) / ticks.step);
  const double last = std::ceil((high + margin) / ticks.step);
  ticks.first = first * ticks.step;
  ticks.count = std::max(2, static_cast<int>(last - first) + 1);
  return ticks;
}

std::string TickLabel(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string label = text;
  // "-0" and "-0.0" read as zero.
  if (label.find_first_not_of("-0.") == std::string::npos) label.erase(0, label[0] == '-' ? 1 : 0);
  return label;
}

std::vector<std::string> WrapText(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = text.find_first_not_of(' ', pos);
    if (start == std::string::npos) break;
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (!line.empty() && CharacterCount(line) + 1 + CharacterCount(word) > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    pos = end;
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> FitText(const std::string& text, int width, int max_lines) {
  // Only the start of a long text can be shown: the rest is not copied.
  const int shown = width * max_lines + 1;
  const bool long_text = text.size() > 4 * static_cast<std::size_t>(shown);
  std::vector<std::string> lines;
  for (std::string& line : WrapText(long_text ? FirstCharacters(text, shown) : text, width)) {
    if (CharacterCount(line) > width) line = FirstCharacters(line, width - 1) + kEllipsis;
    lines.push_back(std::move(line));
  }
  // A text of more than four bytes a character it may show is longer than
  // the lines hold.
  if (static_cast<int>(lines.size()) > max_lines || long_text) {
    lines.resize(std::min(lines.size(), static_cast<std::size_t>(max_lines)));
    std::string& last = lines.back();
    if (!last.ends_with(kEllipsis)) {
      last = FirstCharacters(last, std::min(CharacterCount(last), width - 1)) + kEllipsis;
    }
  }
  return lines;
}

double LabelWidth(std::string_view text, double size) {
  double width = 0;
  for (std::size_t at = 0; at < text.size(); at += DecodeUtf8(text.substr(at)).length) {
    const char c = text[at];
    const bool wide = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    width += (wide ? kCapitalShare : kOtherShare) * size;
  }
  return width;
}

namespace {

// The first characters of |text| that leave room for an ellipsis within
// |room| at |size|, and the ellipsis.
std::string CutToWidth(std::string_view text, double room, double size) {
  const double budget = room - LabelWidth(kEllipsis, size);
  std::size_t bytes = 0;
  while (bytes < text.size()) {
    const std::size_t length = DecodeUtf8(text.substr(bytes)).length;
    if (LabelWidth(text.substr(0, bytes + length), size) > budget) break;
    bytes += length;
  }
  std::string cut(text.substr(0, bytes));
  cut.erase(cut.find_last_not_of(' ') + 1);
  return cut + kEllipsis;
}

}  // namespace

std::vector<std::string> FitLabel(const std::string& text, double room, double size,
                                  int max_lines) {
  // No character is narrower than kOtherShare: only the start of a long
  // text can be shown, and the rest is not copied.
  const int shown = static_cast<int>(room / (kOtherShare * size)) * max_lines + 1;
  const bool long_text = text.size() > 4 * static_cast<std::size_t>(shown);
  const std::string kept = long_text ? FirstCharacters(text, shown) : text;
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t pos = kept.find_first_not_of(' '); pos != std::string::npos;
       pos = kept.find_first_not_of(' ', pos)) {
    const std::size_t end = std::min(kept.find(' ', pos), kept.size());
    const std::string word = kept.substr(pos, end - pos);
    if (!line.empty() && LabelWidth(line + " " + word, size) > room) {
      lines.push_back(std::move(line));
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    pos = end;
  }
  if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
  for (std::string& l : lines) {
    if (LabelWidth(l, size) > room) l = CutToWidth(l, room, size);
  }
  if (static_cast<int>(lines.size()) > max_lines || long_text) {
    lines.resize(std::min(lines.size(), static_cast<std::size_t>(max_lines)));
    std::string& last = lines.back();
    if (!last.ends_with(kEllipsis)) last = CutToWidth(last, room, size);
  }
  return lines;
}

std::string_view FittedStart(std::string_view text, int width, int max_lines) {
  const std::size_t read = 4 * static_cast<std::size_t>(width * max_lines + 1) + 1;
  return text.substr(0, std::min(text.size(), read));
}

namespace {

// The legend's items placed in rows from |x| to |right|; returns the y of
// the row after the last.
double PlaceLegend(Layout& l, double x, double y) {
  double at = x;
  for (const LegendItem& item : l.legend) {
    const double item_width = 40 + TextWidth(item.text, kLabelSize);
    if (at > x && at + item_width > l.width - kMargin) {
      at = x;
      y += 24;
    }
    l.legend_x.push_back(at);
    l.legend_y.push_back(y);
    at += item_width + 24;
  }
  return y + 24;
}

// The axis of |row| covers every bar, the overall mean and |extra|.
void Scale(Row* row, const std::vector<double>& extra = {}) {
  double low = row->overall_mean;
  double high = row->overall_mean;
  for (const DrawnFactor& f : row->factors) {
    for (const float mean : f.mean) {
      low = std::min(low, static_cast<double>(mean) - f.standard_error);
      high = std::max(high, static_cast<double>(mean) + f.standard_error);
    }
  }
  for (const double v : extra) {
    low = std::min(low, v);
    high = std::max(high, v);
  }
  row->ticks = ChooseTicks(low, high);
}

// The other analysis than the session's, from the two-step optimisation;
// false when it has none.
bool SecondRow(const SessionResults& r, Row* row) {
  const TwoStepResult& t = r.two_step;
  if (!t.recorded || !t.formed) return false;
  const bool sn_chosen = r.choice == Analysis::kSnRatio;
  const TwoStepAnalysisResult& other = sn_chosen ? t.sensitivity : t.sn;
  if (other.unpooled_mean.size() != r.factors.size()) return false;
  row->quantity = NamesOf(sn_chosen ? Analysis::kBeta : Analysis::kSnRatio).plot_title;
  row->overall_mean = other.overall_mean;
  for (std::size_t k = 0; k < other.unpooled_mean.size(); ++k) {
    row->factors.push_back({other.unpooled_mean[k], other.standard_error, other.pooled[k]});
  }
  return true;
}

Layout MakeLayout(const SessionResults& r) {
  Layout l;
  const std::size_t panels = r.factors.size() + (r.has_confirmation ? 1 : 0);
  const auto nf = static_cast<double>(std::max<std::size_t>(panels, 1));
  l.panel = std::min(kPanel, (kWidest - 2 * kMargin - kAxisRoom) / nf);
  l.width = 2 * kMargin + kAxisRoom + l.panel * nf;
  l.left = kMargin + kAxisRoom;
  l.right = l.left + l.panel * static_cast<double>(panels);
  const double room = l.width - 2 * kMargin;
  l.title = FitText(r.title, CharactersIn(room, kTitleSize), 2);
  const std::string_view characteristic = TrimmedView(r.characteristic);
  const int subtitle_width = CharactersIn(room, kSubtitleSize);
  l.subtitle = FitText(
      characteristic.empty()
          ? Quantity(r)
          : std::string(FittedStart(characteristic, subtitle_width, 2)) + ": " + Quantity(r),
      subtitle_width, 2);
  const std::string note = WarningNote(r);
  if (!note.empty()) l.note = FitText(note, CharactersIn(room, kLabelSize), 1)[0];
  std::size_t head_lines = 1;
  const int head_width = CharactersIn(l.panel - 16, kHeadSize);
  for (const FactorResult& f : r.factors) {
    l.heads.push_back(
        FitText(f.code + ". " + std::string(FittedStart(f.name, head_width, kHeadLines)),
                head_width, kHeadLines));
    head_lines = std::max(head_lines, l.heads.back().size());
    const double level_room = (kLevelAt[1] - kLevelAt[0]) * l.panel - kLevelGap;
    l.levels.push_back({FitLabel(f.level[0], level_room, kLabelSize, kLevelLines),
                        FitLabel(f.level[1], level_room, kLabelSize, kLevelLines)});
  }
  if (r.has_confirmation) {
    // Its head has no factor code before it, and takes the panel's width.
    l.heads.push_back(
        FitText("Confirmation run", CharactersIn(l.panel - 4, kHeadSize), kHeadLines));
    head_lines = std::max(head_lines, l.heads.back().size());
  }
  double y = kMargin + kTitleSize;
  l.title_y = y;
  y += 26.0 * static_cast<double>(l.title.size() - 1) + 26;
  l.subtitle_y = y;
  y += 20.0 * static_cast<double>(l.subtitle.size() - 1);
  if (!l.note.empty()) l.note_y = (y += 22);
  l.head_y = y + 32;
  Row& first = l.first;
  first.top = l.head_y + 18.0 * static_cast<double>(head_lines) + 8;
  first.bottom = first.top + kPlotHeight;
  l.level_y = first.bottom + 22;
  first.pooled_y = l.level_y + 18.0 * kLevelLines + 4;
  first.quantity = Quantity(r);
  first.overall_mean = r.overall_mean;
  for (const FactorResult& f : r.factors) {
    first.factors.push_back({DrawnMeans(f), f.standard_error, f.pooled});
  }
  double below = first.pooled_y;
  if (SecondRow(r, &l.second)) {
    l.has_second = true;
    l.second_caption = FitText(
        "The other analysis of the same runs (two-step optimisation): " + l.second.quantity +
            ", overall mean " + ShownNumber(l.second.overall_mean, ShownForm::kEightChar) + " dB",
        CharactersIn(room, kLabelSize), 1)[0];
    l.second_caption_y = below + 40;
    l.second.top = l.second_caption_y + 16;
    l.second.bottom = l.second.top + kPlotHeight;
    l.second.pooled_y = l.second.bottom + 22;
    below = l.second.pooled_y;
    Scale(&l.second);
  }
  l.legend = {{Symbol::kPoint, "legend", "level mean"},
              {Symbol::kBar, "legend", "\xC2\xB1 1 standard error"},
              {Symbol::kMeanLine, "mean-label",
               "overall mean " + ShownNumber(r.overall_mean, ShownForm::kEightChar) + " dB"}};
  const bool any_pooled = std::any_of(r.factors.begin(), r.factors.end(),
                                      [](const FactorResult& f) { return f.pooled; });
  if (any_pooled)
    l.legend.push_back({Symbol::kPooledPoint, "legend", "pooled factor (before pooling)"});
  const ConfirmationResult& c = r.confirmation;
  if (r.has_confirmation) {
    l.legend.push_back(
        {Symbol::kPredicted, "legend", "prediction \xC2\xB1 1 standard deviation of its error"});
    l.legend.push_back(
        {Symbol::kObserved, "legend",
         "confirmation run " + ShownNumber(c.observed_db, ShownForm::kEightChar) + " dB"});
  }
  l.height = PlaceLegend(l, l.left, below + 32) + kMargin;
  // The first axis covers the confirmation run's range and observed value
  // too, in dB.
  std::vector<double> extra;
  if (r.has_confirmation) {
    extra = {static_cast<double>(c.predicted_db) - r.prediction_error,
             static_cast<double>(c.predicted_db) + r.prediction_error,
             static_cast<double>(c.observed_db)};
  }
  Scale(&first, extra);
  return l;
}

void WriteTitles(Svg& svg, const Layout& l) {
  for (std::size_t i = 0; i < l.title.size(); ++i) {
    svg.Text("title", l.width / 2, l.title_y + 26.0 * static_cast<double>(i), "middle", kTitleSize,
             l.title[i], kInk, " font-weight=\"bold\"");
  }
  for (std::size_t i = 0; i < l.subtitle.size(); ++i) {
    svg.Text("subtitle", l.width / 2, l.subtitle_y + 20.0 * static_cast<double>(i), "middle",
             kSubtitleSize, l.subtitle[i]);
  }
  if (!l.note.empty()) {
    svg.Text("warning", l.width / 2, l.note_y, "middle", kLabelSize, l.note, "#b00000",
             " font-weight=\"bold\"");
  }
}

// The axis of |row|, its ticks with light grid lines, its title and the
// overall mean across every panel; the second row's elements carry the
// class prefix "second-".
void WriteAxis(Svg& svg, const Layout& l, const Row& row, const std::string& prefix) {
  const auto kind = [&prefix](const char* name) { return prefix + name; };
  for (int i = 0; i < row.ticks.count; ++i) {
    const double value = row.ticks.first + row.ticks.step * i;
    const double ty = row.At(value);
    svg.Line(kind("grid").c_str(), l.left, ty, l.right, ty, "#e0e0e0", " stroke-width=\"1\"");
    svg.Line(kind("tick").c_str(), l.left - 6, ty, l.left, ty);
    svg.Text(kind("tick").c_str(), l.left - 10, ty + 4, "end", kLabelSize,
             TickLabel(value, row.ticks.decimals));
  }
  svg.Line(kind("axis").c_str(), l.left, row.top, l.left, row.bottom);
  const double x = kMargin + 12;
  const double y = (row.top + row.bottom) / 2;
  svg.AxisTitle(kind("axis-title").c_str(), x, y, kLabelSize, row.quantity, kInk);
  const double mean_y = row.At(row.overall_mean);
  svg.Line(kind("mean-line").c_str(), l.left, mean_y, l.right, mean_y, kInk,
           " stroke-width=\"1\" stroke-dasharray=\"2 4\"");
  svg.Line(kind("frame").c_str(), l.left, row.bottom, l.right, row.bottom, "#c0c0c0",
           " stroke-width=\"1\"");
}

// Factor |k|'s means with their bars in |row|, and its "pooled" mark.
void WriteMeans(Svg& svg, const Layout& l, const Row& row, std::size_t k,
                const std::string& prefix) {
  const DrawnFactor& f = row.factors[k];
  const char* ink = f.pooled ? kGrey : kInk;
  const double x0 = l.left + l.panel * static_cast<double>(k);
  const std::array<double, 2> x = {x0 + l.panel * kLevelAt[0], x0 + l.panel * kLevelAt[1]};
  if (k > 0) svg.Line("panel", x0, row.top, x0, row.bottom, "#c0c0c0", " stroke-width=\"1\"");
  svg.Line("means", x[0], row.At(f.mean[0]), x[1], row.At(f.mean[1]), ink);
  const double se = f.standard_error;
  for (std::size_t level = 0; level < 2; ++level) {
    svg.Bar(x[level], row.At(f.mean[level] + se), row.At(f.mean[level] - se), ink);
    svg.Point(x[level], row.At(f.mean[level]), ink);
  }
  if (f.pooled) {
    svg.Text((prefix + "pooled").c_str(), x0 + l.panel / 2, row.pooled_y, "middle", kLabelSize,
             "pooled", ink);
  }
}

void WritePanel(Svg& svg, const Layout& l, const FactorResult& f, std::size_t k) {
  const char* ink = f.pooled ? kGrey : kInk;
  const double x0 = l.left + l.panel * static_cast<double>(k);
  const std::array<double, 2> x = {x0 + l.panel * kLevelAt[0], x0 + l.panel * kLevelAt[1]};
  const std::vector<std::string>& head = l.heads[k];
  for (std::size_t i = 0; i < head.size(); ++i) {
    svg.Text("factor", x0 + l.panel / 2, l.head_y + 18.0 * static_cast<double>(i), "middle",
             kHeadSize, head[i], ink, " font-weight=\"bold\"");
  }
  WriteMeans(svg, l, l.first, k, "");
  for (std::size_t level = 0; level < 2; ++level) {
    const std::vector<std::string>& lines = l.levels[k][level];
    for (std::size_t i = 0; i < lines.size(); ++i) {
      svg.Text("level", x[level], l.level_y + 18.0 * static_cast<double>(i), "middle", kLabelSize,
               lines[i], ink);
    }
  }
}

// The second row: its caption, its axis and every factor's means.
void WriteSecondRow(Svg& svg, const Layout& l) {
  if (!l.has_second) return;
  svg.Text("second-caption", l.width / 2, l.second_caption_y, "middle", kLabelSize,
           l.second_caption);
  WriteAxis(svg, l, l.second, "second-");
  for (std::size_t k = 0; k < l.second.factors.size(); ++k)
    WriteMeans(svg, l, l.second, k, "second-");
}

// The confirmation run's panel, after the factors': its prediction with
// the range (+- the standard deviation of the prediction error) and the
// observed value beside it, in dB, and the verdict underneath.
void WriteConfirmationPanel(Svg& svg, const Layout& l, const SessionResults& r) {
  const ConfirmationResult& c = r.confirmation;
  const double x0 = l.right - l.panel;
  // Apart from the last factor's level name as the level names are.
  const std::array<double, 2> x = {x0 + l.panel * 0.35, x0 + l.panel * 0.65};
  const Row& row = l.first;
  svg.Line("panel", x0, row.top, x0, row.bottom, "#c0c0c0", " stroke-width=\"1\"");
  const std::vector<std::string>& head = l.heads.back();
  for (std::size_t i = 0; i < head.size(); ++i) {
    svg.Text("confirmation", x0 + l.panel / 2, l.head_y + 18.0 * static_cast<double>(i), "middle",
             kHeadSize, head[i], kInk, " font-weight=\"bold\"");
  }
  const double predicted = c.predicted_db;
  svg.Bar(x[0], row.At(predicted + r.prediction_error), row.At(predicted - r.prediction_error),
          kInk);
  svg.Ring(x[0], row.At(predicted));
  svg.Diamond(x[1], row.At(c.observed_db));
  // On two lines, as the two labels are wider than the room between them.
  svg.Text("level", x[0], l.level_y, "middle", kLabelSize, "predicted");
  svg.Text("level", x[1], l.level_y + 18, "middle", kLabelSize, "observed", kObservedInk);
  svg.Text("verdict", x0 + l.panel / 2, row.pooled_y, "middle", kLabelSize,
           c.inside ? "agrees" : "does not agree", c.inside ? kInk : "#b00000");
}

void WriteLegend(Svg& svg, const Layout& l) {
  for (std::size_t i = 0; i < l.legend.size(); ++i) {
    const LegendItem& item = l.legend[i];
    const double x = l.legend_x[i];
    const double y = l.legend_y[i];
    switch (item.symbol) {
      case Symbol::kPoint:
      case Symbol::kPooledPoint:
        svg.Point(x + 15, y - 5, item.symbol == Symbol::kPoint ? kInk : kGrey);
        break;
      case Symbol::kBar:
        svg.Bar(x + 15, y - 14, y + 4, kInk);
        break;
      case Symbol::kPredicted:
        svg.Bar(x + 15, y - 14, y + 4, kInk);
        svg.Ring(x + 15, y - 5);
        break;
      case Symbol::kObserved:
        svg.Diamond(x + 15, y - 5);
        break;
      case Symbol::kMeanLine:
        svg.Line("legend", x, y - 5, x + 30, y - 5, kInk,
                 " stroke-width=\"1\" stroke-dasharray=\"2 4\"");
        break;
    }
    svg.Text(item.kind, x + 40, y, "start", kLabelSize, item.text,
             item.symbol == Symbol::kPooledPoint ? kGrey : kInk);
  }
}

}  // namespace

void WriteResponseGraphSvg(const SessionResults& r, TextSink& out) {
  const Layout l = MakeLayout(r);
  Svg svg(out);
  svg.Open(l.width, l.height, r.title, "stroke-width=\"1.5\" stroke-linecap=\"round\"");
  WriteTitles(svg, l);
  WriteAxis(svg, l, l.first, "");
  for (std::size_t k = 0; k < r.factors.size(); ++k) WritePanel(svg, l, r.factors[k], k);
  if (r.has_confirmation) WriteConfirmationPanel(svg, l, r);
  WriteSecondRow(svg, l);
  WriteLegend(svg, l);
  svg.Close();
}

void WriteResponseGraphDocument(const SessionResults& r, TextSink& out) {
  SvgWriter(out).Declaration();
  WriteResponseGraphSvg(r, out);
}

std::string ResponseGraphSvg(const SessionResults& r) {
  StringTextSink out;
  WriteResponseGraphDocument(r, out);
  return std::move(out.text);
}

// The picture file for reports: a main-effects plot of the session's results.
#include "graph/response_graph_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "text/analysis_choice.h"
#include "text/line.h"
#include "text/number_format.h"

namespace {

// The parts of the picture, in user units. Widths of texts are estimated
// from their character counts at these shares of the font size, on the
// generous side, so that the picture is made wide enough to hold them.
constexpr double kCharShare = 0.62;
constexpr int kTitleSize = 18;
constexpr int kSubtitleSize = 14;
constexpr int kHeadSize = 13;
constexpr int kLabelSize = 12;
constexpr double kMargin = 24;
constexpr double kAxisRoom = 84;   // tick labels and the axis title left of the panels
constexpr double kMeanRoom = 150;  // the mean line's label right of the panels
constexpr double kPanelMin = 150;  // the narrowest panel
constexpr double kPlotHeight = 300;
constexpr double kBarEnd = 6;  // half the width of an error bar's ends
constexpr double kPointRadius = 4;
constexpr int kTitleWidth = 64;  // characters of a title line before it wraps
constexpr int kHeadWidth = 18;   // characters of a panel head line before it wraps
constexpr char kInk[] = "black";
constexpr char kGrey[] = "#8c8c8c";

// A coordinate with at most two decimals and no trailing zeros.
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string out = text;
  out.erase(out.find_last_not_of('0') + 1);
  if (out.back() == '.') out.pop_back();
  return out == "-0" ? "0" : out;
}

double TextWidth(const std::string& text, int size) {
  return CharacterCount(text) * kCharShare * size;
}

// |text| on at most two lines: cut at the blank nearest its middle when it
// is longer than |width| characters.
std::vector<std::string> TwoLines(const std::string& text, int width) {
  if (CharacterCount(text) <= width) return {text};
  const std::size_t middle = text.size() / 2;
  std::size_t best = std::string::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ' ') continue;
    const auto distance = [middle](std::size_t at) {
      return at > middle ? at - middle : middle - at;
    };
    if (best == std::string::npos || distance(i) < distance(best)) best = i;
  }
  if (best == std::string::npos) return {text};
  return {Trimmed(text.substr(0, best)), Trimmed(text.substr(best + 1))};
}

class Svg {
 public:
  void Text(const char* kind, double x, double y, const char* anchor, int size,
            const std::string& text, const char* fill = kInk, const char* extra = "") {
    out_ += "  <text class=\"" + std::string(kind) + "\" x=\"" + Number(x) + "\" y=\"" + Number(y) +
            "\" text-anchor=\"" + anchor + "\" font-size=\"" + std::to_string(size) + "\" fill=\"" +
            fill + "\"" + extra + ">" + XmlText(text) + "</text>\n";
  }
  void Line(const char* kind, double x1, double y1, double x2, double y2, const char* stroke = kInk,
            const char* extra = "") {
    out_ += "  <line class=\"" + std::string(kind) + "\" x1=\"" + Number(x1) + "\" y1=\"" +
            Number(y1) + "\" x2=\"" + Number(x2) + "\" y2=\"" + Number(y2) + "\" stroke=\"" +
            stroke + "\"" + extra + "/>\n";
  }
  void Point(double x, double y, const char* fill) {
    out_ += "  <circle class=\"point\" cx=\"" + Number(x) + "\" cy=\"" + Number(y) + "\" r=\"" +
            Number(kPointRadius) + "\" fill=\"" + fill + "\"/>\n";
  }
  // An error bar at |x| from |top| to |bottom|.
  void Bar(double x, double top, double bottom, const char* stroke) {
    Line("bar", x, top, x, bottom, stroke);
    Line("bar", x - kBarEnd, top, x + kBarEnd, top, stroke);
    Line("bar", x - kBarEnd, bottom, x + kBarEnd, bottom, stroke);
  }
  void Raw(const std::string& text) { out_ += text; }
  std::string& text() { return out_; }

 private:
  std::string out_;
};

std::string Quantity(const SessionResults& r) { return NamesOf(r.choice).plot_title; }

// The means a factor is drawn with: a pooled factor's own means, before
// they were replaced by the overall mean, in grey.
const std::array<float, 2>& DrawnMeans(const FactorResult& f) {
  return f.pooled ? f.unpooled_mean : f.mean;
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

std::string ResponseGraphSvg(const SessionResults& r) {
  const std::vector<FactorResult>& factors = r.factors;
  const int nf = static_cast<int>(factors.size());
  // The head of each panel and the width every text needs.
  std::vector<std::vector<std::string>> heads;
  double panel = kPanelMin;
  std::size_t head_lines = 1;
  bool any_pooled = false;
  for (const FactorResult& f : factors) {
    heads.push_back(WrapText(f.code + ". " + f.name, kHeadWidth));
    head_lines = std::max(head_lines, heads.back().size());
    for (const std::string& line : heads.back()) {
      panel = std::max(panel, TextWidth(line, kHeadSize) + 16);
    }
    for (const std::string& level : f.level) {
      panel = std::max(panel, 2 * (TextWidth(level, kLabelSize) + 12));
    }
    any_pooled = any_pooled || f.pooled;
  }
  const std::vector<std::string> title = TwoLines(r.title, kTitleWidth);
  const std::string characteristic = Trimmed(r.characteristic);
  const std::vector<std::string> subtitle = TwoLines(
      characteristic.empty() ? Quantity(r) : characteristic + ": " + Quantity(r), kTitleWidth);
  double width = kMargin + kAxisRoom + panel * std::max(nf, 1) + kMeanRoom;
  for (const std::string& line : title) {
    width = std::max(width, TextWidth(line, kTitleSize) + 2 * kMargin);
  }
  for (const std::string& line : subtitle) {
    width = std::max(width, TextWidth(line, kSubtitleSize) + 2 * kMargin);
  }
  const double left = kMargin + kAxisRoom;
  const double right = left + panel * nf;

  // Heights, top to bottom.
  double y = kMargin + kTitleSize;
  const double title_y = y;
  y += 24.0 * static_cast<double>(title.size() - 1) + 24;
  const double subtitle_y = y;
  y += 20.0 * static_cast<double>(subtitle.size() - 1) + 30;
  const double head_y = y;
  const double top = head_y + 16.0 * static_cast<double>(head_lines) + 8;
  const double bottom = top + kPlotHeight;
  const double level_y = bottom + 20;
  const double pooled_y = bottom + 36;
  const double legend_y = bottom + 64;
  const double height = legend_y + 20 + kMargin;

  // The axis covers every bar and the overall mean.
  double low = r.overall_mean;
  double high = r.overall_mean;
  for (const FactorResult& f : factors) {
    for (const float mean : DrawnMeans(f)) {
      low = std::min(low, static_cast<double>(mean) - f.standard_error);
      high = std::max(high, static_cast<double>(mean) + f.standard_error);
    }
  }
  const AxisTicks ticks = ChooseTicks(low, high);
  const auto at = [&](double v) {
    return bottom - (v - ticks.first) / (ticks.last() - ticks.first) * kPlotHeight;
  };

  Svg svg;
  const std::string w = Number(width);
  const std::string h = Number(height);
  svg.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  svg.Raw("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + w +
          "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n");
  svg.Raw("<title>" + XmlText(r.title) + "</title>\n");
  svg.Raw("<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"white\"/>\n");
  svg.Raw("<g font-family=\"sans-serif\" stroke-width=\"1.5\" stroke-linecap=\"round\">\n");
  for (std::size_t i = 0; i < title.size(); ++i) {
    svg.Text("title", width / 2, title_y + 24.0 * static_cast<double>(i), "middle", kTitleSize,
             title[i], kInk, " font-weight=\"bold\"");
  }
  for (std::size_t i = 0; i < subtitle.size(); ++i) {
    svg.Text("subtitle", width / 2, subtitle_y + 20.0 * static_cast<double>(i), "middle",
             kSubtitleSize, subtitle[i]);
  }

  // The axis, its ticks with light grid lines, and its title.
  for (int i = 0; i < ticks.count; ++i) {
    const double value = ticks.first + ticks.step * i;
    const double ty = at(value);
    svg.Line("grid", left, ty, right, ty, "#e0e0e0", " stroke-width=\"1\"");
    svg.Line("tick", left - 6, ty, left, ty);
    svg.Text("tick", left - 10, ty + 4, "end", kLabelSize, TickLabel(value, ticks.decimals));
  }
  svg.Line("axis", left, top, left, bottom);
  const double axis_title_x = kMargin + 12;
  const double axis_title_y = (top + bottom) / 2;
  svg.Text("axis-title", axis_title_x, axis_title_y, "middle", kLabelSize, Quantity(r), kInk,
           (" transform=\"rotate(-90 " + Number(axis_title_x) + " " + Number(axis_title_y) + ")\"")
               .c_str());

  // The overall mean across every panel, labelled as the reports print it.
  const double mean_y = at(r.overall_mean);
  svg.Line("mean-line", left, mean_y, right, mean_y, kInk,
           " stroke-width=\"1\" stroke-dasharray=\"2 4\"");
  svg.Text("mean-label", right + 8, mean_y + 4, "start", kLabelSize,
           "mean " + Trimmed(EightCharValue(r.overall_mean)) + " dB");

  for (int k = 0; k < nf; ++k) {
    const FactorResult& f = factors[static_cast<std::size_t>(k)];
    const char* ink = f.pooled ? kGrey : kInk;
    const double x0 = left + panel * k;
    const double x1 = x0 + panel * 0.3;
    const double x2 = x0 + panel * 0.7;
    if (k > 0) svg.Line("panel", x0, top, x0, bottom, "#c0c0c0", " stroke-width=\"1\"");
    const std::vector<std::string>& head = heads[static_cast<std::size_t>(k)];
    for (std::size_t i = 0; i < head.size(); ++i) {
      svg.Text("factor", x0 + panel / 2, head_y + 16.0 * static_cast<double>(i), "middle",
               kHeadSize, head[i], ink, " font-weight=\"bold\"");
    }
    const std::array<float, 2>& mean = DrawnMeans(f);
    svg.Line("means", x1, at(mean[0]), x2, at(mean[1]), ink);
    const double se = f.standard_error;
    svg.Bar(x1, at(mean[0] + se), at(mean[0] - se), ink);
    svg.Bar(x2, at(mean[1] + se), at(mean[1] - se), ink);
    svg.Point(x1, at(mean[0]), ink);
    svg.Point(x2, at(mean[1]), ink);
    svg.Text("level", x1, level_y, "middle", kLabelSize, f.level[0], ink);
    svg.Text("level", x2, level_y, "middle", kLabelSize, f.level[1], ink);
    if (f.pooled) svg.Text("pooled", x0 + panel / 2, pooled_y, "middle", kLabelSize, "pooled", ink);
  }
  svg.Line("frame", left, bottom, right, bottom, "#c0c0c0", " stroke-width=\"1\"");

  // The legend: the point, the bar, the mean line and, when there is one,
  // a pooled factor.
  double lx = left;
  const double ly = legend_y;
  svg.Point(lx + 8, ly - 4, kInk);
  svg.Text("legend", lx + 20, ly, "start", kLabelSize, "level mean");
  lx += 120;
  svg.Bar(lx + 8, ly - 12, ly + 4, kInk);
  svg.Text("legend", lx + 20, ly, "start", kLabelSize, "\xC2\xB1 1 standard error");
  lx += 170;
  svg.Line("legend", lx, ly - 4, lx + 30, ly - 4, kInk,
           " stroke-width=\"1\" stroke-dasharray=\"2 4\"");
  svg.Text("legend", lx + 38, ly, "start", kLabelSize, "overall mean");
  lx += 140;
  if (any_pooled) {
    svg.Point(lx + 8, ly - 4, kGrey);
    svg.Text("legend", lx + 20, ly, "start", kLabelSize, "pooled factor (before pooling)", kGrey);
  }
  svg.Raw("</g>\n</svg>\n");
  return std::move(svg.text());
}

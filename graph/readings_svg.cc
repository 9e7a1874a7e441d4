// The readings-and-fits picture: every run's readings against the signal.
#include "graph/readings_svg.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "graph/readings_layout.h"
#include "graph/response_graph_svg.h"

namespace {

constexpr char kInk[] = "black";
constexpr char kPlainInk[] = "#333333";
constexpr char kFlagInk[] = "#c00000";
constexpr char kFrameInk[] = "#c0c0c0";
constexpr char kGridInk[] = "#e6e6e6";
// Colours told apart by most readers, also in grey print, with the shapes
// that tell them apart in black and white.
constexpr std::array<const char*, 6> kColours = {"#0072b2", "#d55e00", "#009e73",
                                                 "#cc79a7", "#e69f00", "#56b4e9"};
constexpr int kShapes = 7;
constexpr double kMark = 4.5;  // half the size of a reading's mark
constexpr double kRing = 9;    // the radius of an outlier's circle
// A condition's own line: fainter than the run's.
constexpr char kConditionFitStroke[] =
    " stroke-width=\"1.2\" stroke-opacity=\"0.6\" stroke-dasharray=\"6 3\"";

// The picture's marks, over the pictures' element writer.
class Writer : public SvgWriter {
 public:
  explicit Writer(TextSink& out) : SvgWriter(out) {}
  void Text(const char* kind, double x, double y, const char* anchor, const std::string& text,
            int size = kReadingsTextSize, const char* extra = "", const char* fill = kInk) {
    SvgWriter::Text(kind, x, y, anchor, size, text, fill, extra);
  }
  // A reading's mark of |style| (-1: the one kind of mark where the
  // conditions are not known) centred on |x|, |y|.
  void Mark(const char* kind, int style, double x, double y) {
    const char* colour = style < 0 ? kPlainInk : kColours[static_cast<std::size_t>(style) % 6];
    const double d = kMark;
    switch (style < 0 ? 0 : style % kShapes) {
      case 0:  // a disc
        return Filled(kind, colour, "M", x - d, " ", y, "a", d, " ", d, " 0 1 0 ", 2 * d, " 0a", d,
                      " ", d, " 0 1 0 ", -2 * d, " 0Z");
      case 1:  // a square
        return Filled(kind, colour, "M", x - d, " ", y - d, "h", 2 * d, "v", 2 * d, "h", -2 * d,
                      "Z");
      case 2:  // a triangle, point up
        return Filled(kind, colour, "M", x, " ", y - d - 1, "L", x + d + 1, " ", y + d, "H",
                      x - d - 1, "Z");
      case 3:  // a diamond
        return Filled(kind, colour, "M", x, " ", y - d - 1, "L", x + d + 1, " ", y, "L", x, " ",
                      y + d + 1, "L", x - d - 1, " ", y, "Z");
      case 4:  // a triangle, point down
        return Filled(kind, colour, "M", x, " ", y + d + 1, "L", x + d + 1, " ", y - d, "H",
                      x - d - 1, "Z");
      case 5:  // a plus
        return Stroked(kind, colour, "M", x - d - 1, " ", y, "H", x + d + 1, "M", x, " ", y - d - 1,
                       "V", y + d + 1);
      default:  // a cross
        return Stroked(kind, colour, "M", x - d, " ", y - d, "L", x + d, " ", y + d, "M", x - d,
                       " ", y + d, "L", x + d, " ", y - d);
    }
  }
  // A panel's frame, |width| by |height| from its top left corner |x|, |y|.
  void Frame(double x, double y, double width, double height) {
    Element("  <rect class=\"frame\" x=\"", x, "\" y=\"", y, "\" width=\"", width, "\" height=\"",
            height, "\" fill=\"none\" stroke=\"", kFrameInk, "\"/>\n");
  }
  void Ring(const char* kind, double x, double y) {
    Element("  <circle class=\"", kind, "\" cx=\"", x, "\" cy=\"", y, "\" r=\"", kRing,
            "\" fill=\"none\" stroke=\"", kFlagInk, "\" stroke-width=\"2\"/>\n");
  }

 private:
  // A mark's path of class |kind| from the pieces of its |path|, filled
  // or stroked in |colour|.
  template <typename... Pieces>
  void Filled(const char* kind, const char* colour, const Pieces&... path) {
    Element("  <path class=\"", kind, "\" d=\"", path..., "\" fill=\"", colour,
            "\" fill-opacity=\"0.85\"/>\n");
  }
  template <typename... Pieces>
  void Stroked(const char* kind, const char* colour, const Pieces&... path) {
    Element("  <path class=\"", kind, "\" d=\"", path..., "\" fill=\"none\" stroke=\"", colour,
            "\" stroke-width=\"2\"/>\n");
  }
};

void WriteTitles(Writer& w, const ReadingsLayout& l) {
  for (std::size_t i = 0; i < l.title.size(); ++i) {
    w.Text("title", l.width / 2, l.title_y + 26.0 * static_cast<double>(i), "middle", l.title[i],
           kReadingsTitleSize, " font-weight=\"bold\"");
  }
  for (std::size_t i = 0; i < l.subtitle.size(); ++i) {
    w.Text("subtitle", l.width / 2, l.subtitle_y + 20.0 * static_cast<double>(i), "middle",
           l.subtitle[i], kReadingsSubtitleSize);
  }
}

// The frame of panel |p|, its grid, the response axis's labels on the
// first panel of a row, and the signal levels' ticks and labels.
void WriteFrame(Writer& w, const ReadingsLayout& l, const PanelPlace& p) {
  for (int i = 0; i < l.y.count; ++i) {
    const double value = l.y.first + l.y.step * i;
    const double y = l.Y(p, value);
    w.Line("grid", p.left, y, p.left + l.panel_width, y, kGridInk);
    if (p.column == 0) {
      w.Text("tick", p.left - 8, y + 5, "end", TickLabel(value, l.y.decimals));
    }
  }
  const double zero = l.X(p, 0);
  w.Line("zero", zero, l.Y(p, l.y.first), zero, l.Y(p, l.y.last()), kFrameInk);
  w.Frame(p.left, p.top, l.panel_width, kReadingsPlotHeight);
  for (std::size_t j = 0; j < l.signal_values.size(); ++j) {
    if (!std::isfinite(l.signal_values[j])) continue;
    const double x = l.X(p, l.signal_values[j]);
    w.Line("signal-tick", x, p.top + kReadingsPlotHeight, x, p.top + kReadingsPlotHeight + 5, kInk);
  }
  for (const SignalLabel& label : l.labels) {
    w.Text("signal-label", l.X(p, label.value), p.top + kReadingsPlotHeight + 21, "middle",
           label.text);
  }
  if (p.column == 0) {
    const double x = kReadingsMargin + 10;
    const double y = p.top + kReadingsPlotHeight / 2;
    w.AxisTitle("axis-title", x, y, kReadingsTextSize, l.axis_title, kInk);
  }
}

void WritePanel(Writer& w, const ReadingsLayout& l, const PanelPlace& p) {
  w.Raw("<g class=\"panel\" id=\"" + p.id + "\">\n");
  for (std::size_t i = 0; i < p.head.size(); ++i) {
    w.Text(i == 0 ? "panel-title" : "panel-subtitle", p.left + l.panel_width / 2,
           p.head_y + kReadingsHeadLine * static_cast<double>(i), "middle", p.head[i],
           kReadingsTextSize, i == 0 ? " font-weight=\"bold\"" : "");
  }
  WriteFrame(w, l, p);
  const double x0 = l.X(p, l.x_low);
  const double x1 = l.X(p, l.x_high);
  for (const ConditionLine& c : p.condition_lines) {
    if (!std::isfinite(c.beta)) continue;
    w.Line("condition-fit", x0, l.Y(p, c.beta * l.x_low), x1, l.Y(p, c.beta * l.x_high),
           kColours[static_cast<std::size_t>(c.style) % 6], kConditionFitStroke);
  }
  // Every panel has its line, also one whose slope is not a number: it
  // then lies on the axis, as do readings that are not numbers.
  const double beta = std::isfinite(p.beta) ? p.beta : 0;
  w.Line("fit", x0, l.Y(p, beta * l.x_low), x1, l.Y(p, beta * l.x_high), kInk,
         " stroke-width=\"2\"");
  const auto at = [&](std::size_t i, double* x, double* y) {
    const std::size_t j = i / p.per_level;
    if (i >= p.values.size() || j >= l.signal_values.size()) return false;
    *x = l.X(p, std::isfinite(l.signal_values[j]) ? l.signal_values[j] : 0);
    *y = l.Y(p, std::isfinite(p.values[i]) ? p.values[i] : 0);
    return true;
  };
  double x = 0;
  double y = 0;
  for (std::size_t i = 0; i < p.values.size(); ++i) {
    if (at(i, &x, &y)) w.Mark("reading", p.styles.empty() ? -1 : p.styles[i % p.per_level], x, y);
  }
  for (const std::size_t i : p.flagged) {
    if (at(i, &x, &y)) w.Ring("outlier", x, y);
  }
  w.Raw("</g>\n");
}

void WriteLegend(Writer& w, const ReadingsLayout& l) {
  for (const LegendEntry& e : l.legend) {
    const double x = e.x;
    const double y = e.y;
    switch (e.symbol) {
      case LegendSymbol::kMark:
        w.Mark("legend-mark", e.style, x + 15, y - 5);
        break;
      case LegendSymbol::kFit:
        w.Line("legend-line", x, y - 5, x + 30, y - 5, kInk, " stroke-width=\"2\"");
        break;
      case LegendSymbol::kConditionFit:
        w.Line("legend-line", x, y - 5, x + 30, y - 5, kPlainInk, kConditionFitStroke);
        break;
      case LegendSymbol::kFlag:
        w.Ring("legend-ring", x + 15, y - 5);
        break;
    }
    w.Text("legend", x + 40, y, "start", e.text);
  }
}

void WriteList(Writer& w, const ReadingsLayout& l) {
  double y = l.list_y;
  for (const ListLine& line : l.list) {
    w.Text(line.flagged ? "outlier-listed" : "outlier-test", kReadingsMargin, y, "start", line.text,
           kReadingsTextSize, "", line.flagged ? kFlagInk : kInk);
    y += kReadingsListLine;
  }
}

}  // namespace

void WriteReadingsSvg(const SessionResults& r, TextSink& out) {
  const ReadingsLayout l = MakeReadingsLayout(r);
  Writer w(out);
  w.Open(l.width, l.height, r.title, "stroke-linecap=\"round\"");
  WriteTitles(w, l);
  for (const PanelPlace& p : l.panels) WritePanel(w, l, p);
  WriteLegend(w, l);
  WriteList(w, l);
  w.Close();
}

void WriteReadingsDocument(const SessionResults& r, TextSink& out) {
  SvgWriter(out).Declaration();
  WriteReadingsSvg(r, out);
}

std::string ReadingsSvg(const SessionResults& r) {
  StringTextSink out;
  WriteReadingsDocument(r, out);
  return std::move(out.text);
}

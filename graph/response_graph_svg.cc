// The response graph as a picture file for reports.
#include "graph/response_graph_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "graph/response_graph.h"
#include "platform/platform.h"
#include "text/number_format.h"

namespace {

// Where the parts of the picture stand, in user units.
constexpr double kTitleY = 36;
constexpr double kSubtitleY = 64;
constexpr double kScaleLabelX = 104;
constexpr double kMarkY = 415;
constexpr double kLevelLabelY = 444;
constexpr double kPooledY = 466;
// Half the width of an error bar's ends.
constexpr double kBarEnd = 6;
// A text's baseline sits this far below the height it labels.
constexpr double kBaselineDrop = 5;
// Within a factor's share of the width: level 1 after the first fifth,
// each further level two fifths on.
constexpr double kLevelStart = 0.2;
constexpr double kLevelStep = 0.4;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// A coordinate with at most two decimals and no trailing zeros.
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string out = text;
  out.erase(out.find_last_not_of('0') + 1);
  if (out.back() == '.') out.pop_back();
  return out == "-0" ? "0" : out;
}

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The length of the valid UTF-8 sequence at the start of |text| that XML
// can hold, or 0.
std::size_t ValidSequence(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t code = 0;
  char32_t least = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u, least = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  const bool allowed = code >= least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF) &&
                       code != 0xFFFE && code != 0xFFFF && (code < 0x80 || code > 0x9F);
  return allowed ? length : 0;
}

// The opening tag of a text element at (x, y).
std::string TextTag(const char* kind, double x, double y, const char* anchor, int size) {
  return std::string("<text class=\"") + kind + "\" x=\"" + Number(x) + "\" y=\"" + Number(y) +
         "\" text-anchor=\"" + anchor + "\" font-size=\"" + std::to_string(size) + "\">";
}

void AddText(std::string* svg, const char* kind, double x, double y, const char* anchor, int size,
             std::string_view text) {
  *svg += "  " + TextTag(kind, x, y, anchor, size) + XmlText(text) + "</text>\n";
}

void AddLine(std::string* svg, const char* kind, double x1, double y1, double x2, double y2) {
  *svg += "  <line class=\"" + std::string(kind) + "\" x1=\"" + Number(x1) + "\" y1=\"" +
          Number(y1) + "\" x2=\"" + Number(x2) + "\" y2=\"" + Number(y2) + "\"/>\n";
}

// The name of the analysed quantity with its unit.
std::string Quantity(const AnalysisSession& s) {
  const std::string quantity = s.SNCHOICE == 4 ? "BETA SENSITIVITY (dB)" : "DYNAMIC S/N RATIO (dB)";
  const std::string characteristic = Trimmed(s.DATATITLE);
  return characteristic.empty() ? quantity : characteristic + ": " + quantity;
}

}  // namespace

std::string GraphFileName(const AnalysisSession& s) { return s.REPORTPREFIX + "G.SVG"; }

std::string XmlText(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const unsigned char c = static_cast<unsigned char>(text[0]);
    const std::size_t length = ValidSequence(text);
    if (length == 0 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
      out += kReplacement;
      text.remove_prefix(std::max<std::size_t>(length, 1));
      continue;
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += text.substr(0, length);
    }
    text.remove_prefix(length);
  }
  return out;
}

double GraphHeight(double v, float ovmean, float minfact) {
  const double span = static_cast<double>(ovmean) - minfact;
  // All means equal and no error: every value stands on the mean line, as
  // on the screen.
  if (span == 0) return 0.5;
  const double height = std::fabs((v - minfact) / span) / 2;
  if (std::isnan(height)) return 0.5;
  return std::clamp(height, 0.0, 1.0);
}

std::string ResponseGraphSvg(const AnalysisSession& s) {
  const auto y = [&s](double v) {
    return kSvgPlotBottom - GraphHeight(v, s.OVMEAN, s.MINFACT) * (kSvgPlotBottom - kSvgPlotTop);
  };
  const double mean_y = (kSvgPlotTop + kSvgPlotBottom) / 2;
  const int nf = std::max(s.NF, 1);
  const double share = (kSvgPlotRight - kSvgPlotLeft) / nf;
  const auto level_x = [share](int k, int level) {
    return kSvgPlotLeft + share * (k - 1 + kLevelStart + kLevelStep * (level - 1));
  };
  const std::string width = std::to_string(kSvgWidth);
  const std::string height = std::to_string(kSvgHeight);

  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + width +
         "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height + "\">\n";
  svg += "<title>" + XmlText(s.PARTITLE) + "</title>\n";
  svg += "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"white\"/>\n";

  svg += "<g font-family=\"sans-serif\" fill=\"black\">\n";
  AddText(&svg, "title", kSvgWidth / 2.0, kTitleY, "middle", 18, s.PARTITLE);
  AddText(&svg, "title", kSvgWidth / 2.0, kSubtitleY, "middle", 14, Quantity(s));
  // The screen's labels: the top, the middle and the bottom of the scale.
  const float range = GraphRange(s.MAXFACT, s.MINFACT);
  const double label_y[] = {kSvgPlotTop, mean_y, kSvgPlotBottom};
  for (int row = 0; row <= 2; ++row) {
    const std::string label = Trimmed(PlainText(GraphScaleLabel(s.MINFACT, range, row))) + " dB";
    AddText(&svg, "scale", kScaleLabelX, label_y[row] + kBaselineDrop, "end", 14, label);
  }
  for (int k = 1; k <= s.NF; ++k) {
    const std::string& code = s.FCODE[static_cast<std::size_t>(k)];
    AddText(&svg, "level", level_x(k, 1), kLevelLabelY, "middle", 14, code + "1");
    AddText(&svg, "level", level_x(k, 2), kLevelLabelY, "middle", 14, code + "2");
    if (s.POOLED && s.POOLFLAG[static_cast<std::size_t>(k)]) {
      AddText(&svg, "pooled", (level_x(k, 1) + level_x(k, 2)) / 2, kPooledY, "middle", 12,
              "POOLED");
    }
  }
  svg += "</g>\n";

  svg += "<g stroke=\"black\" stroke-width=\"1.5\" fill=\"none\" stroke-linecap=\"round\">\n";
  svg += "  <line class=\"mean-line\" x1=\"" + Number(level_x(1, 1)) + "\" y1=\"" + Number(mean_y) +
         "\" x2=\"" + Number(kSvgPlotRight) + "\" y2=\"" + Number(mean_y) +
         "\" stroke-width=\"1\" stroke-dasharray=\"2 5\"/>\n";
  for (int k = 1; k <= s.NF; ++k) {
    const auto slot = static_cast<std::size_t>(k);
    const auto& mean = s.MEANFACT[slot];
    const int nlev = s.NLEV[slot];
    const double x1 = level_x(k, 1);
    const double x2 = level_x(k, 2);
    // The screen's rule: two levels, or three where the first factor has
    // other than two.
    if (nlev == 2) {
      AddLine(&svg, "means", x1, y(mean[1]), x2, y(mean[2]));
    } else if (s.NLEV[1] != 2 && (nlev == 3 || nlev == 0)) {
      AddLine(&svg, "means", x1, y(mean[1]), x2, y(mean[2]));
      AddLine(&svg, "means", x2, y(mean[2]), level_x(k, 3), y(mean[3]));
    }
    const double se = s.SEFACT[slot];
    const double yt = y(mean[2] + se);
    const double yb = y(mean[2] - se);
    AddLine(&svg, "bar", x2 - kBarEnd, yt, x2 + kBarEnd, yt);
    AddLine(&svg, "bar", x2, yt, x2, yb);
    AddLine(&svg, "bar", x2 - kBarEnd, yb, x2 + kBarEnd, yb);
  }
  svg += "</g>\n";

  svg += "<g fill=\"black\">\n";
  for (int k = 1; k <= s.NF; ++k) {
    for (int level = 1; level <= 2; ++level) {
      svg += "  <circle class=\"mark\" cx=\"" + Number(level_x(k, level)) + "\" cy=\"" +
             Number(kMarkY) + "\" r=\"2\"/>\n";
    }
  }
  svg += "</g>\n</svg>\n";
  return svg;
}

void WriteResponseGraphFile(AnalysisSession& s) {
  if (!s.svg_option || s.stop.stopped()) return;
  const std::string name = GraphFileName(s);
  std::string reason;
  std::unique_ptr<OutputFile> file = CurrentPlatform().files->Create(name, &reason);
  if (file == nullptr) {
    s.stop.Stop(2, name + ": cannot create: " + reason);
    return;
  }
  if (!file->Write(ResponseGraphSvg(s), &reason) || !file->Close(&reason)) {
    s.stop.Stop(2, name + ": cannot write: " + reason);
    return;
  }
  s.graph_file = name;
}

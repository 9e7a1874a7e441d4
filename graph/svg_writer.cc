// The pictures' coordinates and elements.
#include "graph/svg_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// |v| in hundredths, rounded as printf's "%.2f" rounds the exact value,
// when the product v * 100 lies clear of a half: below 2^40 its rounding
// error is under 2^-13, so a fraction more than 2^-12 from a half rounds the
// same either way. Else false.
bool ClearHundredths(double v, long long* hundredths) {
  const double p = v * 100;
  if (!(std::fabs(p) < 0x1p40)) return false;
  const double whole = std::floor(p);
  if (std::fabs(p - whole - 0.5) <= 0x1p-12) return false;
  *hundredths = static_cast<long long>(p - whole < 0.5 ? whole : whole + 1);
  return true;
}

}  // namespace

// A coordinate with at most two decimals and no trailing zeros: the digits of
// printf's "%.2f". The readings' picture writes some 90 000 coordinates, the
// page as many again, and through printf they took two thirds of a session's
// instructions: most are formed from their hundredths, the rest (a product
// near a half, a value not finite or too large) by std::to_chars or printf.
std::string SvgNumber(double v) {
  char text[32];
  std::string out;
  if (long long h = 0; ClearHundredths(v, &h)) {
    if (h == 0) return "0";
    const long long size = h < 0 ? -h : h;
    char* end = std::to_chars(text, text + sizeof text, size / 100).ptr;
    *end++ = '.';
    *end++ = static_cast<char>('0' + size % 100 / 10);
    *end++ = static_cast<char>('0' + size % 10);
    if (h < 0) out += '-';
    out.append(text, end);
  } else {
    const std::to_chars_result fixed =
        std::to_chars(text, text + sizeof text - 1, v, std::chars_format::fixed, 2);
    if (std::isfinite(v) && fixed.ec == std::errc()) {
      out.assign(text, fixed.ptr);
    } else {
      std::snprintf(text, sizeof text, "%.2f", v);
      out = text;
    }
  }
  out.erase(out.find_last_not_of('0') + 1);
  if (out.back() == '.') out.pop_back();
  return out == "-0" ? "0" : out;
}

void SvgWriter::Open(double width, double height, std::string_view title,
                     std::string_view group_attributes) {
  const std::string w = SvgNumber(width);
  const std::string h = SvgNumber(height);
  out_.Write("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + w +
             "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n<title>");
  WriteXmlText(title, out_);
  out_.Write("</title>\n<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"white\"/>\n");
  out_.Write("<g font-family=\"sans-serif\" ");
  out_.Write(group_attributes);
  out_.Write(">\n");
}

void SvgWriter::Text(const char* kind, double x, double y, const char* anchor, int size,
                     std::string_view text, const char* fill, const char* extra) {
  out_.Write("  <text class=\"" + std::string(kind) + "\" x=\"" + SvgNumber(x) + "\" y=\"" +
             SvgNumber(y) + "\" text-anchor=\"" + anchor + "\" font-size=\"" +
             std::to_string(size) + "\" fill=\"" + fill + "\"" + extra + ">");
  WriteXmlText(text, out_);
  out_.Write("</text>\n");
}

void SvgWriter::Line(const char* kind, double x1, double y1, double x2, double y2,
                     const char* stroke, const char* extra) {
  out_.Write("  <line class=\"" + std::string(kind) + "\" x1=\"" + SvgNumber(x1) + "\" y1=\"" +
             SvgNumber(y1) + "\" x2=\"" + SvgNumber(x2) + "\" y2=\"" + SvgNumber(y2) +
             "\" stroke=\"" + stroke + "\"" + extra + "/>\n");
}

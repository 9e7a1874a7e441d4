// The pictures' coordinates and elements.
#include "graph/svg_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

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

// A coordinate by std::to_chars or printf, for a product v * 100 near a
// half, a value not finite or too large: printf's "%.2f" (cut to 31
// characters) without its trailing zeros and point, "-0" as "0", written at
// |at| as WriteSvgNumber writes it.
char* WriteRareNumber(char* at, double v) {
  const std::to_chars_result fixed =
      std::to_chars(at, at + kSvgNumberRoom - 1, v, std::chars_format::fixed, 2);
  char* end = fixed.ptr;
  if (!std::isfinite(v) || fixed.ec != std::errc()) {
    std::snprintf(at, kSvgNumberRoom, "%.2f", v);
    end = at + std::strlen(at);
  }
  while (end > at && end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  if (end - at == 2 && at[0] == '-' && at[1] == '0') {
    *at = '0';
    end = at + 1;
  }
  return end;
}

}  // namespace

// A coordinate with at most two decimals and no trailing zeros: the digits of
// printf's "%.2f". The readings' picture writes some 40 000 coordinates, the
// page as many again, and through printf they took two thirds of a session's
// instructions: most are formed from their hundredths, straight into the
// element, the rest by WriteRareNumber. Measured on the largest session with
// the three result files: 216 million instructions before, 96 million after,
// paired wall time 0.63.
char* WriteSvgNumber(char* at, double v) {
  long long h = 0;
  if (!ClearHundredths(v, &h)) return WriteRareNumber(at, v);
  if (h < 0) *at++ = '-';
  const long long size = h < 0 ? -h : h;
  at = std::to_chars(at, at + kSvgNumberRoom - 4, size / 100).ptr;
  if (const int cents = static_cast<int>(size % 100); cents != 0) {
    *at++ = '.';
    *at++ = static_cast<char>('0' + cents / 10);
    if (cents % 10 != 0) *at++ = static_cast<char>('0' + cents % 10);
  }
  return at;
}

std::string SvgNumber(double v) {
  char text[kSvgNumberRoom];
  return {text, WriteSvgNumber(text, v)};
}

void SvgWriter::Open(double width, double height, std::string_view title,
                     std::string_view group_attributes) {
  Element("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"", width,
          "\" height=\"", height, "\" viewBox=\"0 0 ", width, " ", height, "\">\n<title>");
  WriteXmlText(title, out_);
  Element("</title>\n<rect width=\"", width, "\" height=\"", height,
          "\" fill=\"white\"/>\n<g font-family=\"sans-serif\" ", group_attributes, ">\n");
}

void SvgWriter::Text(const char* kind, double x, double y, const char* anchor, int size,
                     std::string_view text, const char* fill, const char* extra) {
  Element("  <text class=\"", kind, "\" x=\"", x, "\" y=\"", y, "\" text-anchor=\"", anchor,
          "\" font-size=\"", size, "\" fill=\"", fill, "\"", extra, ">");
  WriteXmlText(text, out_);
  out_.Write("</text>\n");
}

void SvgWriter::AxisTitle(const char* kind, double x, double y, int size, std::string_view text,
                          const char* fill) {
  Element("  <text class=\"", kind, "\" x=\"", x, "\" y=\"", y,
          "\" text-anchor=\"middle\" font-size=\"", size, "\" fill=\"", fill,
          "\" transform=\"rotate(-90 ", x, " ", y, ")\">");
  WriteXmlText(text, out_);
  out_.Write("</text>\n");
}

void SvgWriter::Line(const char* kind, double x1, double y1, double x2, double y2,
                     const char* stroke, const char* extra) {
  Element("  <line class=\"", kind, "\" x1=\"", x1, "\" y1=\"", y1, "\" x2=\"", x2, "\" y2=\"", y2,
          "\" stroke=\"", stroke, "\"", extra, "/>\n");
}

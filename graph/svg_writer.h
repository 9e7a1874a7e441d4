// The pictures' coordinates and elements: the one writer of an SVG
// document's opening, its texts and its lines, shared by both pictures.
#ifndef GRAPH_SVG_WRITER_H_
#define GRAPH_SVG_WRITER_H_

#include <string>
#include <string_view>

#include "results/markup.h"

/// A coordinate of the pictures: at most two decimals, no trailing zeros.
std::string SvgNumber(double v);

/// Writes an SVG document's elements to a sink, texts escaped in pieces.
class SvgWriter {
 public:
  explicit SvgWriter(TextSink& out) : out_(out) {}

  /// The document's opening: its size, |title| (any length, escaped), a
  /// white ground and the group that holds the picture, in sans-serif with
  /// |group_attributes|; the picture's writer closes the group and the
  /// document.
  void Open(double width, double height, std::string_view title, std::string_view group_attributes);
  /// A text of class |kind| at |x|, |y|, escaped.
  void Text(const char* kind, double x, double y, const char* anchor, int size,
            std::string_view text, const char* fill, const char* extra = "");
  /// A line of class |kind|.
  void Line(const char* kind, double x1, double y1, double x2, double y2, const char* stroke,
            const char* extra = "");
  void Raw(std::string_view text) { out_.Write(text); }
  void Escaped(std::string_view text) { WriteXmlText(text, out_); }

 protected:
  TextSink& out_;
};

#endif  // GRAPH_SVG_WRITER_H_

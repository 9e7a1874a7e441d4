// The pictures' coordinates and elements: the one writer of an SVG
// document's opening, its texts and its lines, shared by both pictures.
#ifndef GRAPH_SVG_WRITER_H_
#define GRAPH_SVG_WRITER_H_

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "results/markup.h"

/// A coordinate of the pictures: at most two decimals, no trailing zeros.
std::string SvgNumber(double v);
/// The most characters SvgNumber forms.
inline constexpr std::size_t kSvgNumberRoom = 32;
/// SvgNumber(|v|) written at |at|, which has room for kSvgNumberRoom
/// characters, without a string of its own; returns the end of the number.
char* WriteSvgNumber(char* at, double v);

/// Writes an SVG document's elements to a sink, texts escaped in pieces.
class SvgWriter {
 public:
  explicit SvgWriter(TextSink& out) : out_(out) {}

  /// The XML declaration that opens a picture file, before its document.
  void Declaration() { out_.Write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"); }
  /// The document's opening: its size, |title| (any length, escaped), a
  /// white ground and the group that holds the picture, in sans-serif with
  /// |group_attributes|; Close ends the group and the document.
  void Open(double width, double height, std::string_view title, std::string_view group_attributes);
  void Close() { out_.Write("</g>\n</svg>\n"); }
  /// A text of class |kind| at |x|, |y|, escaped.
  void Text(const char* kind, double x, double y, const char* anchor, int size,
            std::string_view text, const char* fill, const char* extra = "");
  /// A text of class |kind| turned upright, centred on |x|, |y|, escaped:
  /// the title of a vertical axis.
  void AxisTitle(const char* kind, double x, double y, int size, std::string_view text,
                 const char* fill);
  /// A line of class |kind|.
  void Line(const char* kind, double x1, double y1, double x2, double y2, const char* stroke,
            const char* extra = "");
  void Raw(std::string_view text) { out_.Write(text); }
  void Escaped(std::string_view text) { WriteXmlText(text, out_); }

 protected:
  /// Writes one element, or the part of one before its text, from
  /// |pieces|: texts as they are, int and double values as numbers
  /// (SvgNumber). A character array is taken for a string literal, all of
  /// it but its closing zero, its length known when the element is
  /// compiled; a text of another length goes as a pointer or a view. The
  /// pieces are written into one buffer, grown to the room they can take,
  /// and go to the sink in one piece. The readings' picture writes a mark
  /// for each reading, the page the picture again: in the largest session
  /// with --svg --html --json the marks took 62.6 of its 102.5 million
  /// instructions joined from temporary strings, and take 11.1 million so
  /// (the session's wall time about a quarter shorter, in paired runs).
  template <typename... Pieces>
  void Element(const Pieces&... pieces) {
    const std::size_t room = (Room(pieces) + ...);
    if (element_.size() < room) element_.resize(room);
    char* const start = element_.data();
    char* end = start;
    ((end = Put(end, pieces)), ...);
    out_.Write(std::string_view(start, static_cast<std::size_t>(end - start)));
  }

  TextSink& out_;

 private:
  template <std::size_t N>
  static std::size_t Room(const char (&/*literal*/)[N]) {
    return N - 1;
  }
  static std::size_t Room(std::string_view text) { return text.size(); }
  static std::size_t Room(double /*v*/) { return kSvgNumberRoom; }
  static std::size_t Room(int /*v*/) { return std::numeric_limits<int>::digits10 + 2; }
  template <std::size_t N>
  static char* Put(char* at, const char (&literal)[N]) {
    return std::copy(literal, literal + N - 1, at);
  }
  static char* Put(char* at, std::string_view text) {
    return std::copy(text.begin(), text.end(), at);
  }
  static char* Put(char* at, double v) { return WriteSvgNumber(at, v); }
  static char* Put(char* at, int v) { return std::to_chars(at, at + Room(v), v).ptr; }

  std::vector<char> element_;
};

#endif  // GRAPH_SVG_WRITER_H_

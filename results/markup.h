// Texts and numbers as the markup of the picture file, the HTML report and
// the JSON results hold them.
#ifndef RESULTS_MARKUP_H_
#define RESULTS_MARKUP_H_

#include <string>
#include <string_view>

/// Where a writer of the result files puts its text, piece by piece, so
/// that no writer holds a whole document. A sink that cannot take a piece
/// keeps the failure itself and drops what follows.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void Write(std::string_view piece) = 0;
};

/// A sink that gathers the pieces into one string.
class StringTextSink : public TextSink {
 public:
  void Write(std::string_view piece) override { text.append(piece); }
  std::string text;
};

/// |text| as XML character data, usable in an attribute value too: & < > "
/// and ' are escaped; a control character (below 0x20 but tab, line feed and
/// carriage return; 0x7F to 0x9F), a byte that is not part of valid UTF-8,
/// and U+FFFE, U+FFFF, none of which XML can hold, become U+FFFD, one for
/// each character (DecodeUtf8; a stray byte is one).
std::string XmlText(std::string_view text);

/// XmlText(|text|) written to |out| in runs, without a copy of the whole.
void WriteXmlText(std::string_view text, TextSink& out);

/// |text| without the blanks before and after it.
std::string Trimmed(std::string_view text);

/// Trimmed(|text|) as a view into |text|, for a text that is written and
/// not kept.
std::string_view TrimmedView(std::string_view text);

/// The number formats of the text reports, for the places where a number
/// is shown without the blanks of its cell.
enum class ShownForm { kPlain, kSixChar, kEightChar };

/// |x| in |form| (PlainText, SixCharValue, EightCharValue) without the
/// blanks the format pads it with.
std::string ShownNumber(float x, ShownForm form);

/// The shortest decimal text that reads back as |x| (std::to_chars), for a
/// finite |x|.
std::string ShortestText(float x);
std::string ShortestText(double x);

#endif  // RESULTS_MARKUP_H_

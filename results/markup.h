// Texts and numbers as the markup of the picture file, the HTML report and
// the JSON results hold them.
#ifndef RESULTS_MARKUP_H_
#define RESULTS_MARKUP_H_

#include <string>
#include <string_view>

/// |text| as XML character data, usable in an attribute value too: & < > "
/// and ' are escaped; a control character (below 0x20 but tab, line feed and
/// carriage return; 0x7F to 0x9F), a byte that is not part of valid UTF-8,
/// and U+FFFE, U+FFFF, none of which XML can hold, become U+FFFD, one for
/// each character (DecodeUtf8; a stray byte is one).
std::string XmlText(std::string_view text);

/// |text| without the blanks before and after it.
std::string Trimmed(std::string_view text);

/// The shortest decimal text that reads back as |x| (std::to_chars), for a
/// finite |x|.
std::string ShortestText(float x);

#endif  // RESULTS_MARKUP_H_

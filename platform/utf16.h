// UTF-8, the programs' text, to and from UTF-16, the text of the Windows
// calls (file names, the console), by the one UTF-8 rule (DecodeUtf8).
// Each wchar_t holds one UTF-16 code unit, whatever its width.
#ifndef PLATFORM_UTF16_H_
#define PLATFORM_UTF16_H_

#include <string>
#include <string_view>

/// |text| in UTF-16; false (and |*wide| empty) when it is not well-formed
/// UTF-8.
bool WideFromUtf8(std::string_view text, std::wstring* wide);

/// |wide| in UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);

/// UTF-16 that comes in pieces (the reads of a console) in UTF-8: a
/// surrogate pair that the end of a piece splits is held back and joined
/// with the next piece.
class WidePieces {
 public:
  /// |piece| in UTF-8 as Utf8FromWide makes it, after the first half of a
  /// pair held back from the piece before, and without a first half of a
  /// pair at its own end, which is held back in turn.
  std::string Utf8(std::wstring_view piece);

 private:
  wchar_t held_ = 0;  // the first half of a pair that ended the last piece, or 0
};

#endif  // PLATFORM_UTF16_H_

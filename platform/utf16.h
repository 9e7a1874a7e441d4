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

#endif  // PLATFORM_UTF16_H_

// UTF-8, the programs' text, to and from UTF-16, the text of the Windows
// calls (file names, the console).
#ifndef PLATFORM_UTF16_WINDOWS_H_
#define PLATFORM_UTF16_WINDOWS_H_

#include <string>
#include <string_view>

/// |text| in UTF-16; false when it is not valid UTF-8.
bool WideFromUtf8(std::string_view text, std::wstring* wide);

/// |wide| in UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);

#endif  // PLATFORM_UTF16_WINDOWS_H_

// UTF-8 to and from UTF-16 with the system's own conversions.
#include "platform/utf16_windows.h"

#include <windows.h>

// Both directions call the system twice, first without a buffer to learn the length, then to fill
// a string of that length. Empty text returns early, because the system's calls report a size of
// zero as an error.
bool WideFromUtf8(std::string_view text, std::wstring* wide) {
  wide->clear();
  if (text.empty()) return true;
  const int size = static_cast<int>(text.size());
  const int length =
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) return false;
  wide->resize(static_cast<std::size_t>(length));
  return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide->data(),
                               length) == length;
}

std::string Utf8FromWide(std::wstring_view wide) {
  std::string text;
  if (wide.empty()) return text;
  const int size = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  // A failed conversion gives the same empty string as empty input, so callers can't tell them
  // apart.
  if (length <= 0) return text;
  text.resize(static_cast<std::size_t>(length));
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

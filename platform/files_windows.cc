// The files of a directory on Windows: UTF-8 names, whole reads, and report
// files written in binary, so that each line ends in exactly the CR LF the
// program writes.
#include <io.h>
#include <windows.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/real_platform.h"
#include "platform/utf16_windows.h"

namespace {

constexpr char kNotRegular[] = "not a regular file";
constexpr char kTooLarge[] = "larger than 64 MiB";
// An input file larger than this is refused unread.
constexpr LONGLONG kMaxInputBytes = LONGLONG{64} << 20;

// The reason in the words of the POSIX build, so that an error line reads
// the same on both systems; other failures in the system's own words.
std::string Reason(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return std::strerror(ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return std::strerror(EACCES);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::strerror(ENOSPC);
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return std::strerror(EINVAL);
    default:
      break;
  }
  char* text = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string reason = length > 0 && text != nullptr ? std::string(text, length) : "";
  if (text != nullptr) ::LocalFree(text);
  while (!reason.empty() && std::isspace(static_cast<unsigned char>(reason.back())) != 0) {
    reason.pop_back();
  }
  if (!reason.empty() && reason.back() == '.') reason.pop_back();
  return reason.empty() ? "error " + std::to_string(error) : reason;
}

// True when |name| is one of the device names that Windows opens in every
// folder, whatever the extension: CON, PRN, AUX, NUL, COM0..9, LPT0..9
// (the superscript digits too), CONIN$ and CONOUT$.
bool IsDeviceName(std::string_view name) {
  std::string stem(name.substr(0, name.find('.')));
  while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.')) stem.pop_back();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  constexpr std::array<std::string_view, 6> kNames = {"CON", "PRN",    "AUX",
                                                      "NUL", "CONIN$", "CONOUT$"};
  for (const std::string_view device : kNames) {
    if (stem == device) return true;
  }
  if (stem.rfind("COM", 0) != 0 && stem.rfind("LPT", 0) != 0) return false;
  const std::string_view digit = std::string_view(stem).substr(3);
  return (digit.size() == 1 && std::isdigit(static_cast<unsigned char>(digit[0])) != 0) ||
         digit == "\xc2\xb9" || digit == "\xc2\xb2" || digit == "\xc2\xb3";
}

bool WriteHandle(HANDLE handle, std::string_view bytes, DWORD* error) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (::WriteFile(handle, bytes.data(), chunk, &written, nullptr) == 0) {
      *error = ::GetLastError();
      return false;
    }
    if (written == 0) {
      *error = ERROR_HANDLE_DISK_FULL;
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

class HandleOutputFile : public OutputFile {
 public:
  explicit HandleOutputFile(HANDLE handle) : handle_(handle) {}
  ~HandleOutputFile() override {
    std::string ignored;
    Close(&ignored);
  }

  bool Flush(std::string* err) override {
    if (handle_ == INVALID_HANDLE_VALUE) {
      if (buffer_.empty()) return true;
      *err = std::strerror(EBADF);
      return false;
    }
    DWORD error = 0;
    const bool written = WriteHandle(handle_, buffer_, &error);
    buffer_.clear();
    if (!written) *err = Reason(error);
    return written;
  }

  bool Close(std::string* err) override {
    if (handle_ == INVALID_HANDLE_VALUE) return true;
    const bool flushed = Flush(err);
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (::CloseHandle(handle) == 0) {
      if (flushed) *err = Reason(::GetLastError());
      return false;
    }
    return flushed;
  }

 private:
  // Lines gather in a buffer and go to the file when it fills, at Flush
  // and at Close, as on POSIX. The file offers no free room to its
  // writers: every write comes here.
  bool WriteBeyondRoom(std::string_view bytes, std::string* err) override {
    if (handle_ == INVALID_HANDLE_VALUE) {
      *err = std::strerror(EBADF);
      return false;
    }
    buffer_.append(bytes);
    return buffer_.size() < kBufferSize || Flush(err);
  }

  static constexpr std::size_t kBufferSize = 1 << 16;

  HANDLE handle_;
  std::string buffer_;
};

class DirectoryFiles : public Files {
 public:
  explicit DirectoryFiles(std::string directory) : directory_(std::move(directory)) {}

  bool Read(const std::string& name, std::string* content, std::string* err) override {
    content->clear();
    const HANDLE handle = Open(name, GENERIC_READ, OPEN_EXISTING, 0, err);
    if (handle == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(handle, &size) != 0 && size.QuadPart > kMaxInputBytes) {
      ::CloseHandle(handle);
      *err = kTooLarge;
      return false;
    }
    char buffer[64 * 1024];
    while (true) {
      DWORD n = 0;
      if (::ReadFile(handle, buffer, sizeof buffer, &n, nullptr) == 0) {
        *err = Reason(::GetLastError());
        ::CloseHandle(handle);
        content->clear();
        return false;
      }
      if (n == 0) break;
      content->append(buffer, n);
      if (content->size() > static_cast<std::size_t>(kMaxInputBytes)) {
        // The file grew while it was read.
        ::CloseHandle(handle);
        content->clear();
        *err = kTooLarge;
        return false;
      }
    }
    ::CloseHandle(handle);
    return true;
  }

  std::unique_ptr<OutputFile> Create(const std::string& name, std::string* err) override {
    // The file is opened as it stands, a link itself rather than what it
    // points to, and emptied only once it is known to be a plain disk file.
    const HANDLE handle = Open(name, GENERIC_WRITE, OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT, err);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(handle, &info) == 0) {
      *err = Reason(::GetLastError());
      ::CloseHandle(handle);
      return nullptr;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      ::CloseHandle(handle);
      *err = "the name is a symbolic link";
      return nullptr;
    }
    if (::SetEndOfFile(handle) == 0) {
      *err = Reason(::GetLastError());
      ::CloseHandle(handle);
      return nullptr;
    }
    return std::make_unique<HandleOutputFile>(handle);
  }

  bool IsPlainName(std::string_view name) const override {
    // "C:NAME" and "NAME:STREAM" lead to another drive's folder or into
    // a hidden part of a file; a device name opens the device.
    return Files::IsPlainName(name) && name.find(':') == std::string_view::npos &&
           !IsDeviceName(name);
  }

 private:
  // Opens the disk file |name| of the folder; a name that is not plain, a
  // folder or anything that is not a disk file (a device, a pipe) is
  // refused.
  HANDLE Open(const std::string& name, DWORD access, DWORD disposition, DWORD flags,
              std::string* err) const {
    std::wstring path;
    if (name.find('\0') != std::string::npos) {
      // The system would take the name as ending at the NUL.
      *err = std::strerror(EINVAL);
      return INVALID_HANDLE_VALUE;
    }
    if (!IsPlainName(name)) {
      *err = kNotRegular;
      return INVALID_HANDLE_VALUE;
    }
    if (!WideFromUtf8(PathOf(name), &path)) {
      *err = std::strerror(EILSEQ);
      return INVALID_HANDLE_VALUE;
    }
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      *err = std::strerror(EISDIR);
      return INVALID_HANDLE_VALUE;
    }
    const HANDLE handle =
        ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      disposition, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      *err = Reason(::GetLastError());
      return INVALID_HANDLE_VALUE;
    }
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
      ::CloseHandle(handle);
      *err = kNotRegular;
      return INVALID_HANDLE_VALUE;
    }
    return handle;
  }

  std::string PathOf(const std::string& name) const {
    if (directory_.empty()) return name;
    return directory_ + "\\" + name;
  }

  std::string directory_;
};

}  // namespace

bool WriteAll(int fd, std::string_view bytes, int* error) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  DWORD failure = 0;
  if (handle == INVALID_HANDLE_VALUE) {
    *error = EBADF;
    return false;
  }
  if (WriteHandle(handle, bytes, &failure)) return true;
  switch (failure) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      *error = ENOSPC;
      break;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      *error = EPIPE;
      break;
    default:
      *error = EIO;
  }
  return false;
}

std::unique_ptr<Files> NewDirectoryFiles(std::string directory) {
  return std::make_unique<DirectoryFiles>(std::move(directory));
}

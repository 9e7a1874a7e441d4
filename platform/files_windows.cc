// The files of a directory on Windows: UTF-8 names, whole reads, and report
// files written in binary, so that each line ends in exactly the CR LF the
// program writes.
#include <io.h>
#include <windows.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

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

// What tells one file from another, whatever its name: the volume and the
// file's index on it.
struct FileIdentity {
  DWORD volume = 0;
  DWORD index_high = 0;
  DWORD index_low = 0;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// The final path of the open |handle|, every link resolved ("\\?\C:\WORK\A.OUT"),
// or empty when the system cannot tell it.
std::wstring FinalPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD n =
        ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(n);  // n counts the closing NUL when the room was short
  }
  return {};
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

  bool ReadBack(std::string* content, std::string* err) override {
    content->clear();
    if (handle_ == INVALID_HANDLE_VALUE) {
      *err = std::strerror(EBADF);
      return false;
    }
    if (!Flush(err)) return false;
    // Read at offsets from the start; the file pointer, which such reads
    // move, is put back where the writing left it.
    LARGE_INTEGER position{};
    if (::SetFilePointerEx(handle_, LARGE_INTEGER{}, &position, FILE_CURRENT) == 0) {
      *err = Reason(::GetLastError());
      return false;
    }
    char buffer[64 * 1024];
    bool read = true;
    while (true) {
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(content->size() & 0xffffffffu);
      at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(content->size()) >> 32);
      DWORD n = 0;
      if (::ReadFile(handle_, buffer, sizeof buffer, &n, &at) == 0) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_HANDLE_EOF) break;
        *err = Reason(error);
        read = false;
        break;
      }
      if (n == 0) break;
      content->append(buffer, n);
    }
    ::SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN);
    if (!read) content->clear();
    return read;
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
    const HANDLE handle =
        Open(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, 0, err);
    if (handle == INVALID_HANDLE_VALUE) return false;
    if (BY_HANDLE_FILE_INFORMATION info{}; ::GetFileInformationByHandle(handle, &info) != 0) {
      inputs_.push_back({IdentityOf(info), name});
    }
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

  bool CreateAll(const std::vector<std::string>& names,
                 std::vector<std::unique_ptr<OutputFile>>* files, std::size_t* failed,
                 std::string* err) override {
    files->clear();
    struct Opened {
      HANDLE handle;
      FileIdentity identity;
      bool made;
      bool empty;
    };
    std::vector<Opened> opened;
    opened.reserve(names.size());
    // Lets go of every file opened so far and removes those made here.
    const auto give_up = [&](std::size_t index, std::string reason) {
      for (std::size_t i = 0; i < opened.size(); ++i) {
        ::CloseHandle(opened[i].handle);
        std::wstring path;
        if (opened[i].made && WideFromUtf8(PathOf(names[i]), &path)) ::DeleteFileW(path.c_str());
      }
      *failed = index;
      *err = std::move(reason);
      return false;
    };
    const std::wstring folder = FolderFinalPath();
    // Each file is opened as it stands, a link itself rather than what it
    // points to, without write sharing (the hold: another session cannot
    // open it for writing while this one has it, and the system closes it
    // when the process ends), and nothing is emptied before every file is
    // open and known to be a plain disk file of this folder that is none of
    // the inputs.
    for (std::size_t i = 0; i < names.size(); ++i) {
      Opened file{INVALID_HANDLE_VALUE, {}, false, false};
      std::string reason;
      if (!OpenForCreate(names[i], &file.handle, &file.made, &reason)) return give_up(i, reason);
      BY_HANDLE_FILE_INFORMATION info{};
      if (::GetFileInformationByHandle(file.handle, &info) == 0) {
        reason = Reason(::GetLastError());
        ::CloseHandle(file.handle);
        return give_up(i, reason);
      }
      file.identity = IdentityOf(info);
      file.empty = info.nFileSizeHigh == 0 && info.nFileSizeLow == 0;
      opened.push_back(file);
      // A link shows as a reparse point on Windows; under Wine it does not,
      // and only where the handle leads tells it: the file must lie in this
      // folder under the name given.
      if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
          !LiesInFolder(file.handle, folder, names[i])) {
        return give_up(i, "the name is a symbolic link");
      }
      for (std::size_t j = 0; j < i; ++j) {
        if (opened[j].identity == file.identity) return give_up(i, "the same file as " + names[j]);
      }
      for (const Input& input : inputs_) {
        if (input.identity == file.identity) {
          return give_up(i, "the same file as the input file " + input.name);
        }
      }
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (!opened[i].empty && ::SetEndOfFile(opened[i].handle) == 0) {
        return give_up(i, Reason(::GetLastError()));
      }
    }
    for (const Opened& file : opened) {
      files->push_back(std::make_unique<HandleOutputFile>(file.handle));
    }
    return true;
  }

  bool IsPlainName(std::string_view name) const override {
    // "C:NAME" and "NAME:STREAM" lead to another drive's folder or into
    // a hidden part of a file; a device name opens the device.
    return Files::IsPlainName(name) && name.find(':') == std::string_view::npos &&
           !IsDeviceName(name);
  }

 private:
  // Opens the disk file |name| of the folder with |access| and |share|; a
  // name that is not plain, a folder or anything that is not a disk file (a
  // device, a pipe) is refused. |*error|, when given, receives the system's
  // error code of a failed open (0 otherwise).
  HANDLE Open(const std::string& name, DWORD access, DWORD share, DWORD disposition, DWORD flags,
              std::string* err, DWORD* error = nullptr) const {
    if (error != nullptr) *error = 0;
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
    const HANDLE handle = ::CreateFileW(path.c_str(), access, share, nullptr, disposition,
                                        FILE_ATTRIBUTE_NORMAL | flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD code = ::GetLastError();
      if (error != nullptr) *error = code;
      *err = Reason(code);
      return INVALID_HANDLE_VALUE;
    }
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
      ::CloseHandle(handle);
      *err = kNotRegular;
      return INVALID_HANDLE_VALUE;
    }
    return handle;
  }

  // Opens |name| to be written and read back, as it stands (a link itself),
  // and makes it when it does not exist (|*made|). Returns false and fills
  // |*err| when it cannot.
  bool OpenForCreate(const std::string& name, HANDLE* handle, bool* made, std::string* err) const {
    constexpr DWORD kAccess = GENERIC_READ | GENERIC_WRITE;
    // Twice at most: a file made by another between the two opens is then
    // opened as an existing one. A name that neither opens nor can be made
    // is a link that leads nowhere (Wine shows one so).
    for (int attempt = 0; attempt < 2; ++attempt) {
      for (const DWORD disposition : {DWORD{OPEN_EXISTING}, DWORD{CREATE_NEW}}) {
        DWORD error = 0;
        *handle = Open(name, kAccess, FILE_SHARE_READ, disposition, FILE_FLAG_OPEN_REPARSE_POINT,
                       err, &error);
        *made = disposition == CREATE_NEW;
        if (*handle != INVALID_HANDLE_VALUE) return true;
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
          *err = "the file is in use by another session";
          return false;
        }
        const bool missing = error == ERROR_FILE_NOT_FOUND;
        const bool exists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
        if (disposition == OPEN_EXISTING ? !missing : !exists) return false;
      }
    }
    *err = "the name is a symbolic link";
    return false;
  }

  // The final path of this folder ("\\?\C:\WORK"), or empty when the system
  // cannot tell it.
  std::wstring FolderFinalPath() const {
    std::wstring path;
    if (!WideFromUtf8(directory_.empty() ? "." : directory_, &path)) return {};
    const HANDLE folder = ::CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return {};
    std::wstring final_path = FinalPath(folder);
    ::CloseHandle(folder);
    return final_path;
  }

  // True when the open |handle| is the file |name| of the folder whose final
  // path is |folder|, by the final path of the handle itself; true as well
  // where the system cannot tell final paths.
  static bool LiesInFolder(HANDLE handle, const std::wstring& folder, const std::string& name) {
    const std::wstring file = FinalPath(handle);
    std::wstring wide_name;
    if (folder.empty() || file.empty() || !WideFromUtf8(name, &wide_name)) return true;
    std::wstring expected = folder;
    if (expected.back() != L'\\') expected += L'\\';
    expected += wide_name;
    // Names on Windows are the same in any case.
    return ::CompareStringOrdinal(file.c_str(), static_cast<int>(file.size()), expected.c_str(),
                                  static_cast<int>(expected.size()), TRUE) == CSTR_EQUAL;
  }

  // A file read, by its identity and the name it was read by.
  struct Input {
    FileIdentity identity;
    std::string name;
  };

  std::string PathOf(const std::string& name) const {
    if (directory_.empty()) return name;
    return directory_ + "\\" + name;
  }

  std::string directory_;
  std::vector<Input> inputs_;  // every file read, for CreateAll to refuse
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

// The primitives of the files of a directory on Windows: UTF-8 names, whole
// reads, opens that hold a file (no write sharing), and report files written
// in binary, so that each line ends in exactly the CR LF the program writes.
#include <io.h>
#include <windows.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/buffered_file.h"
#include "platform/folder_files.h"
#include "platform/real_platform.h"
#include "platform/utf16.h"

int PosixErrorOf(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return EINVAL;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    default:
      return 0;
  }
}

int StreamErrorOf(unsigned long error) {
  const int posix = PosixErrorOf(error);
  return posix == ENOSPC || posix == EPIPE ? posix : EIO;
}

namespace {

// The reason in the words of the POSIX build, so that an error line reads
// the same on both systems; other failures in the system's own words.
std::string Reason(DWORD error) {
  if (const int posix = PosixErrorOf(error); posix != 0) return std::strerror(posix);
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

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber,
          (std::uint64_t{info.nFileIndexHigh} << 32) | std::uint64_t{info.nFileIndexLow}};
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

// The bytes of |size| that one ReadFile or WriteFile is given: at most 1 GiB,
// well within the DWORD that counts them.
DWORD Piece(std::size_t size) { return size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size); }

// Reads the disk file |handle| whole into |*content|, held to |limit| bytes,
// by position: the read of an input and the read-back of a file being
// written. The file pointer moves.
FileFault ReadAll(HANDLE handle, std::size_t limit, std::string* content, std::string* reason) {
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(handle, &size) == 0) size.QuadPart = 0;
  return ReadBounded(
      size.QuadPart > 0 ? static_cast<std::size_t>(size.QuadPart) : 0, limit,
      [handle](char* into, std::size_t room, std::size_t at, std::string* why) -> long long {
        OVERLAPPED from{};
        from.Offset = static_cast<DWORD>(std::uint64_t{at} & 0xffffffffu);
        from.OffsetHigh = static_cast<DWORD>(std::uint64_t{at} >> 32);
        DWORD n = 0;
        if (::ReadFile(handle, into, Piece(room), &n, &from) != 0) return n;
        const DWORD error = ::GetLastError();
        if (error == ERROR_HANDLE_EOF) return 0;
        *why = Reason(error);
        return -1;
      },
      content, reason);
}

bool WriteHandle(HANDLE handle, std::string_view bytes, DWORD* error) {
  return WriteEach(bytes, [handle, error](std::string_view rest) -> std::size_t {
    DWORD written = 0;
    if (::WriteFile(handle, rest.data(), Piece(rest.size()), &written, nullptr) == 0) {
      *error = ::GetLastError();
    } else if (written == 0) {
      *error = ERROR_HANDLE_DISK_FULL;
    }
    return written;
  });
}

class HandleOutputFile : public BufferedFile {
 public:
  explicit HandleOutputFile(HANDLE handle) : handle_(handle) {}
  HANDLE handle() const { return handle_; }
  ~HandleOutputFile() override { CloseAtEnd(); }

 protected:
  bool IsOpen() const override { return handle_ != INVALID_HANDLE_VALUE; }

  bool WriteThrough(std::string_view bytes, std::string* err) override {
    DWORD error = 0;
    if (WriteHandle(handle_, bytes, &error)) return true;
    *err = Reason(error);
    return false;
  }

  // The file pointer, which reads by position move, is put back where the
  // writing left it.
  bool ReadFromStart(std::size_t limit, std::string* content, std::string* err) override {
    LARGE_INTEGER position{};
    if (::SetFilePointerEx(handle_, LARGE_INTEGER{}, &position, FILE_CURRENT) == 0) {
      *err = Reason(::GetLastError());
      return false;
    }
    const FileFault fault = ReadAll(handle_, limit, content, err);
    ::SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN);
    return fault == FileFault::kNone;
  }

  bool CloseThrough(std::string* err) override {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (::CloseHandle(handle) != 0) return true;
    *err = Reason(::GetLastError());
    return false;
  }

 private:
  HANDLE handle_;
};

// The handle of a file this platform opened.
HANDLE HandleOf(const OpenedOutput& opened) {
  return static_cast<const HandleOutputFile*>(opened.file.get())->handle();
}

class DirectoryFiles : public FolderFiles {
 public:
  explicit DirectoryFiles(std::string directory) : FolderFiles(std::move(directory), '\\') {}

  // A drive or stream colon and a device name lead out of the folder too.
  bool IsPlainName(std::string_view name) const override { return IsWindowsPlainName(name); }

 protected:
  FileFault ReadWhole(const std::string& name, std::size_t limit, std::string* content,
                      FileIdentity* identity, std::string* reason) override {
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD error = 0;
    const FileFault opened = Open(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  OPEN_EXISTING, 0, &handle, reason, &error);
    if (opened != FileFault::kNone) return opened;
    if (BY_HANDLE_FILE_INFORMATION info{}; ::GetFileInformationByHandle(handle, &info) != 0) {
      *identity = IdentityOf(info);
    }
    const FileFault fault = ReadAll(handle, limit, content, reason);
    ::CloseHandle(handle);
    return fault;
  }

  // Names on Windows are the same in any case: the open finds them.
  std::vector<std::string> FolderNames() override { return {}; }

  FileFault OpenOutput(const std::string& name, bool make, OpenedOutput* opened,
                       std::string* reason) override {
    HANDLE handle = INVALID_HANDLE_VALUE;
    const FileFault fault = OpenForWriting(name, make, &handle, reason);
    if (fault == FileFault::kHeldElsewhere) IdentifyByName(name, opened);
    if (fault != FileFault::kNone) return fault;
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(handle, &info) == 0) {
      *reason = Reason(::GetLastError());
      ::CloseHandle(handle);
      return FileFault::kSystem;
    }
    opened->file = std::make_unique<HandleOutputFile>(handle);
    opened->identity = IdentityOf(info);
    opened->identified = true;
    opened->made = make;
    opened->empty = info.nFileSizeHigh == 0 && info.nFileSizeLow == 0;
    // A link shows as a reparse point on Windows; under Wine it does not,
    // and only where the handle leads tells it: the file must lie in this
    // folder under the name given.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
        !LiesInFolder(handle, FolderFinalPath(), name)) {
      // Made through a link that leads elsewhere: not left there.
      const std::wstring made_at = opened->made ? FinalPath(handle) : std::wstring();
      opened->file.reset();
      if (!made_at.empty()) RemoveIfSame(made_at, opened->identity);
      return FileFault::kLink;
    }
    return FileFault::kNone;
  }

  // A name that neither opens nor can be made is a link that leads nowhere
  // (Wine shows one so).
  FileFault NeverSettled() const override { return FileFault::kLink; }

  // The open holds the file already: it shares no writing.
  bool Hold(OpenedOutput* /*opened*/) override { return true; }

  bool StillNamed(const std::string& name, const FileIdentity& identity) override {
    OpenedOutput named;
    IdentifyByName(name, &named);
    return named.identified && named.identity == identity;
  }

  bool Empty(const std::string& /*name*/, OpenedOutput* opened, std::string* reason) override {
    // The file pointer stands at the start of the file just opened.
    if (::SetEndOfFile(HandleOf(*opened)) != 0) return true;
    *reason = Reason(::GetLastError());
    return false;
  }

  // The held handle cannot remove the file: the right to would keep other
  // programs from reading it while it is held. The file is let go and then
  // removed by a handle that shares nothing, which another session that
  // took it meanwhile keeps from opening.
  void Discard(const std::string& name, OpenedOutput* opened) override {
    opened->file.reset();
    if (std::wstring path; WideFromUtf8(PathOf(name), &path)) RemoveIfSame(path, opened->identity);
  }

  bool Rename(const std::string& from, OpenedOutput* source, const std::string& to,
              OutputFile* target, std::string* reason) override {
    std::wstring wide_from;
    std::wstring wide_to;
    if (!WideFromUtf8(PathOf(from), &wide_from) || !WideFromUtf8(PathOf(to), &wide_to)) {
      *reason = std::strerror(EILSEQ);
      return false;
    }
    // Windows renames neither an open file nor over one that is open
    // without shared deletion: both are closed first (the source is
    // flushed already).
    std::string ignored;
    source->file->Close(&ignored);
    if (target != nullptr) target->Close(&ignored);
    if (::MoveFileExW(wide_from.c_str(), wide_to.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
      return true;
    }
    *reason = Reason(::GetLastError());
    return false;
  }

 private:
  // Opens the disk file |name| of the folder with |access| and |share| into
  // |*handle|; a name that is not plain, a folder or anything that is not a
  // disk file (a device, a pipe) is refused. |*error| receives the system's
  // error code of a failed open (0 otherwise).
  FileFault Open(const std::string& name, DWORD access, DWORD share, DWORD disposition, DWORD flags,
                 HANDLE* handle, std::string* reason, DWORD* error) const {
    *error = 0;
    *handle = INVALID_HANDLE_VALUE;
    std::wstring path;
    if (!IsPlainName(name)) return FileFault::kNotRegular;
    if (!WideFromUtf8(PathOf(name), &path)) {
      *reason = std::strerror(EILSEQ);
      return FileFault::kSystem;
    }
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      // A folder takes the name as a file would: a new file cannot be
      // made there (as POSIX's exclusive open says).
      if (disposition == CREATE_NEW) *error = ERROR_ALREADY_EXISTS;
      *reason = std::strerror(EISDIR);
      return FileFault::kSystem;
    }
    *handle = ::CreateFileW(path.c_str(), access, share, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL | flags, nullptr);
    if (*handle == INVALID_HANDLE_VALUE) {
      *error = ::GetLastError();
      *reason = Reason(*error);
      const bool missing = *error == ERROR_FILE_NOT_FOUND || *error == ERROR_PATH_NOT_FOUND;
      return missing ? FileFault::kMissing : FileFault::kSystem;
    }
    if (::GetFileType(*handle) != FILE_TYPE_DISK) {
      ::CloseHandle(*handle);
      *handle = INVALID_HANDLE_VALUE;
      return FileFault::kNotRegular;
    }
    return FileFault::kNone;
  }

  // Opens the existing file |name|, or with |make| makes it, to be written
  // and read back, as it stands (a link itself), holding it (no write
  // sharing).
  FileFault OpenForWriting(const std::string& name, bool make, HANDLE* handle,
                           std::string* reason) const {
    DWORD error = 0;
    const FileFault fault =
        Open(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, make ? CREATE_NEW : OPEN_EXISTING,
             FILE_FLAG_OPEN_REPARSE_POINT, handle, reason, &error);
    if (fault == FileFault::kNone) return fault;
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
      return FileFault::kHeldElsewhere;
    }
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return FileFault::kExists;
    return fault;  // kMissing where Open found no file
  }

  // Fills the identity of the file |name| leads to, when it can be opened
  // for its attributes alone (which no hold forbids).
  void IdentifyByName(const std::string& name, OpenedOutput* opened) const {
    std::wstring path;
    if (!WideFromUtf8(PathOf(name), &path)) return;
    const HANDLE handle = ::CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(handle, &info) != 0) {
      opened->identity = IdentityOf(info);
      opened->identified = true;
    }
    ::CloseHandle(handle);
  }

  // Removes the file |path| when it is the file |identity| and no one has
  // it open.
  static void RemoveIfSame(const std::wstring& path, const FileIdentity& identity) {
    const HANDLE handle = ::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(handle, &info) != 0 && IdentityOf(info) == identity) {
      FILE_DISPOSITION_INFO remove{TRUE};
      ::SetFileInformationByHandle(handle, FileDispositionInfo, &remove, sizeof remove);
    }
    ::CloseHandle(handle);
  }

  // The final path of this folder ("\\?\C:\WORK"), or empty when the system
  // cannot tell it.
  std::wstring FolderFinalPath() const {
    std::wstring path;
    if (!WideFromUtf8(Folder(), &path)) return {};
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
  *error = StreamErrorOf(failure);
  return false;
}

std::unique_ptr<Files> NewDirectoryFiles(std::string directory) {
  return std::make_unique<DirectoryFiles>(std::move(directory));
}

// The primitives of the files of a directory on POSIX: whole reads, opens
// that never follow a link, the hold (a lock), and writes through write(2).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/buffered_file.h"
#include "platform/folder_files.h"
#include "platform/real_platform.h"

namespace {

std::string Reason(int error) { return std::strerror(error); }

// Opens |path| without waiting for a partner: a FIFO or device in the
// folder must fail or open at once, never hang the session. O_NONBLOCK
// stays on the descriptor: only regular files are kept, and their reads and
// writes do not heed it. Returns -1 and sets |*fault| and |*reason| on
// failure; |*status| receives the file's status.
int OpenAtOnce(const std::string& path, int flags, struct stat* status, FileFault* fault,
               std::string* reason) {
  *fault = FileFault::kSystem;
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    struct stat info {};
    if (error == ELOOP && (flags & O_NOFOLLOW) != 0) {
      // With O_NOFOLLOW a symbolic link as the last part of the name fails so.
      *fault = FileFault::kLink;
    } else if (error == ENXIO && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      // A socket, or a FIFO without a reader: no file to read or write.
      *fault = FileFault::kNotRegular;
    } else if (error == EEXIST) {
      *fault = FileFault::kExists;
    } else {
      if (error == ENOENT) *fault = FileFault::kMissing;
      *reason = Reason(error);
    }
    return -1;
  }
  if (::fstat(fd, status) != 0) {
    *reason = Reason(errno);
  } else if (S_ISDIR(status->st_mode)) {
    *reason = Reason(EISDIR);
  } else if (!S_ISREG(status->st_mode)) {
    *fault = FileFault::kNotRegular;
  } else {
    *fault = FileFault::kNone;
    return fd;
  }
  ::close(fd);
  return -1;
}

FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// Reads the regular file |fd|, whose status is |status|, whole into
// |*content|, held to |limit| bytes, by position: the read of an input and
// the read-back of a file being written.
FileFault ReadAll(int fd, const struct stat& status, std::size_t limit, std::string* content,
                  std::string* reason) {
  return ReadBounded(
      static_cast<std::size_t>(status.st_size), limit,
      [fd](char* into, std::size_t room, std::size_t at, std::string* why) -> long long {
        while (true) {
          const ssize_t n = ::pread(fd, into, room, static_cast<off_t>(at));
          if (n >= 0 || errno != EINTR) {
            if (n < 0) *why = Reason(errno);
            return n;
          }
        }
      },
      content, reason);
}

class DescriptorOutputFile : public BufferedFile {
 public:
  explicit DescriptorOutputFile(int fd) : fd_(fd) {}
  int fd() const { return fd_; }
  ~DescriptorOutputFile() override { CloseAtEnd(); }

 protected:
  bool IsOpen() const override { return fd_ >= 0; }

  bool WriteThrough(std::string_view bytes, std::string* err) override {
    int error = 0;
    if (WriteAll(fd_, bytes, &error)) return true;
    *err = Reason(error);
    return false;
  }

  bool ReadFromStart(std::size_t limit, std::string* content, std::string* err) override {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
      *err = Reason(errno);
      return false;
    }
    return ReadAll(fd_, info, limit, content, err) == FileFault::kNone;
  }

  // After close(2) fails the descriptor is gone either way; it is not
  // retried on EINTR.
  bool CloseThrough(std::string* err) override {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) == 0 || errno == EINTR) return true;
    *err = Reason(errno);
    return false;
  }

 private:
  int fd_;
};

// The descriptor of a file this platform opened.
int DescriptorOf(const OpenedOutput& opened) {
  return static_cast<const DescriptorOutputFile*>(opened.file.get())->fd();
}

class DirectoryFiles : public FolderFiles {
 public:
  explicit DirectoryFiles(std::string directory) : FolderFiles(std::move(directory), '/') {}

  bool Exists(const std::string& path) override {
    struct stat info {};
    return ::stat(path.starts_with('/') ? path.c_str() : PathOf(path).c_str(), &info) == 0;
  }

 protected:
  FileFault ReadWhole(const std::string& name, std::size_t limit, std::string* content,
                      FileIdentity* identity, std::string* reason) override {
    struct stat info {};
    FileFault fault = FileFault::kNone;
    const int fd = OpenAtOnce(PathOf(name), O_RDONLY, &info, &fault, reason);
    if (fd < 0) return fault;
    *identity = IdentityOf(info);
    const FileFault read = ReadAll(fd, info, limit, content, reason);
    ::close(fd);
    return read;
  }

  std::vector<std::string> FolderNames() override {
    std::vector<std::string> names;
    DIR* folder = ::opendir(Folder().c_str());
    if (folder == nullptr) return names;
    while (const dirent* entry = ::readdir(folder)) names.emplace_back(entry->d_name);
    ::closedir(folder);
    return names;
  }

  FileFault OpenOutput(const std::string& name, bool make, OpenedOutput* opened,
                       std::string* reason) override {
    const int flags = O_RDWR | O_NOFOLLOW | (make ? O_CREAT | O_EXCL : 0);
    struct stat info {};
    FileFault fault = FileFault::kNone;
    const int fd = OpenAtOnce(PathOf(name), flags, &info, &fault, reason);
    if (fd < 0) return fault;
    opened->file = std::make_unique<DescriptorOutputFile>(fd);
    opened->identity = IdentityOf(info);
    opened->identified = true;
    opened->made = make;
    opened->empty = info.st_size == 0;
    return FileFault::kNone;
  }

  bool Hold(OpenedOutput* opened) override {
    // A lock of the open file description, which the system drops when the
    // process ends, however it ends; no lock file is left. A file system
    // without locks holds nothing.
    return ::flock(DescriptorOf(*opened), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
  }

  bool StillNamed(const std::string& name, const FileIdentity& identity) override {
    struct stat now {};
    return ::lstat(PathOf(name).c_str(), &now) == 0 && IdentityOf(now) == identity;
  }

  // Empties the file through a descriptor of its own, closed before anything
  // is written: ext4 then owes it no writeback at the close (see docs/performance.md).
  // The hold survives it, as a flock(2) lock belongs to the held description
  // (an fcntl(2) lock would go with any close of the file). A name that no
  // longer leads to the file leaves the emptying to the held descriptor.
  bool Empty(const std::string& name, OpenedOutput* opened, std::string* reason) override {
    const int fd = ::open(PathOf(name).c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      struct stat info {};
      if (::fstat(fd, &info) == 0 && IdentityOf(info) == opened->identity) {
        const bool emptied = ::ftruncate(fd, 0) == 0;
        if (!emptied) *reason = Reason(errno);
        ::close(fd);
        return emptied;
      }
      ::close(fd);
    }
    if (::ftruncate(DescriptorOf(*opened), 0) == 0) return true;
    *reason = Reason(errno);
    return false;
  }

  void Discard(const std::string& name, OpenedOutput* opened) override {
    if (StillNamed(name, opened->identity)) ::unlink(PathOf(name).c_str());
    opened->file.reset();
  }

  bool Rename(const std::string& from, OpenedOutput* /*source*/, const std::string& to,
              OutputFile* /*target*/, std::string* reason) override {
    if (::rename(PathOf(from).c_str(), PathOf(to).c_str()) == 0) return true;
    *reason = Reason(errno);
    return false;
  }
};

}  // namespace

bool WriteAll(int fd, std::string_view bytes, int* error) {
  return WriteEach(bytes, [fd, error](std::string_view rest) -> std::size_t {
    while (true) {
      const ssize_t n = ::write(fd, rest.data(), rest.size());
      if (n > 0) return static_cast<std::size_t>(n);
      if (n < 0 && errno == EINTR) continue;
      *error = n == 0 ? ENOSPC : errno;
      return 0;
    }
  });
}

std::unique_ptr<Files> NewDirectoryFiles(std::string directory) {
  return std::make_unique<DirectoryFiles>(std::move(directory));
}

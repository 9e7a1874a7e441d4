// The primitives of the files of a directory on POSIX: whole reads, opens
// that never follow a link, the hold (a lock), and writes through write(2).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/real_platform.h"

namespace {

std::string Reason(int error) { return std::strerror(error); }

// Opens |path| without waiting for a partner: a FIFO or device in the
// folder must fail or open at once, never hang the session. O_NONBLOCK
// stays on the descriptor: only regular files are kept, and their reads and
// writes do not heed it. Returns -1 and sets |*fault| and |*reason| on
// failure (|*open_error| receives the errno of a failed open(2), else 0);
// |*status| receives the file's status.
int OpenAtOnce(const std::string& path, int flags, struct stat* status, FileFault* fault,
               std::string* reason, int* open_error) {
  *open_error = 0;
  *fault = FileFault::kSystem;
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    *open_error = error;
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

class DescriptorOutputFile : public OutputFile {
 public:
  explicit DescriptorOutputFile(int fd) : fd_(fd) {}
  int fd() const { return fd_; }
  ~DescriptorOutputFile() override {
    if (fd_ >= 0) {
      std::string ignored;
      Flush(&ignored);
      ::close(fd_);
    }
  }

  bool Flush(std::string* err) override {
    const std::string_view buffered = Buffered();
    if (fd_ < 0) {
      if (buffered.empty()) return true;
      *err = Reason(EBADF);
      return false;
    }
    int error = 0;
    const bool written = WriteAll(fd_, buffered, &error);
    if (buffer_ != nullptr) room_ = {buffer_.get(), capacity_};
    if (!written) *err = Reason(error);
    return written;
  }

  bool ReadBack(std::string* content, std::string* err) override {
    content->clear();
    if (fd_ < 0) {
      *err = Reason(EBADF);
      return false;
    }
    if (!Flush(err)) return false;
    // Sized from the status with one byte to spare, as the input files are.
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
      *err = Reason(errno);
      return false;
    }
    content->resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t size = 0;
    while (true) {
      if (size == content->size()) content->resize(2 * size);
      const ssize_t n =
          ::pread(fd_, content->data() + size, content->size() - size, static_cast<off_t>(size));
      if (n > 0) {
        size += static_cast<std::size_t>(n);
      } else if (n == 0) {
        content->resize(size);
        return true;
      } else if (errno != EINTR) {
        *err = Reason(errno);
        content->clear();
        return false;
      }
    }
  }

  bool Close(std::string* err) override {
    if (fd_ < 0) return true;
    const bool flushed = Flush(err);
    const int fd = fd_;
    fd_ = -1;
    room_ = {};
    buffer_.reset();
    // After close(2) fails the descriptor is gone either way; it is not
    // retried on EINTR.
    if (::close(fd) != 0 && errno != EINTR) {
      if (flushed) *err = Reason(errno);
      return false;
    }
    return flushed;
  }

 private:
  // Lines gather in a buffer and go to the file when it fills, at Flush
  // (the session flushes its report files after every stage and before
  // every wait for the user) and at Close: one write(2) per line would be
  // most of the time of a large session. What fits the free room of the
  // buffer never gets here.
  bool WriteBeyondRoom(std::string_view bytes, std::string* err) override {
    if (fd_ < 0) {
      *err = Reason(EBADF);
      return false;
    }
    if (bytes.empty()) return true;
    // The buffer keeps its full size once it has it: it is emptied before
    // it would grow, and a piece larger than it goes to the file at once.
    if (Buffered().size() + bytes.size() > kBufferSize && !Flush(err)) return false;
    if (bytes.size() >= kBufferSize) {
      int error = 0;
      if (WriteAll(fd_, bytes, &error)) return true;
      *err = Reason(error);
      return false;
    }
    // The buffer is taken when the first bytes come, uninitialised, and
    // small: most files are a few lines, and their buffers share pages. It
    // takes its full size when its text needs the room. Only the pages the
    // text reaches are ever touched.
    if (bytes.size() > room_.size) {
      const std::size_t kept = Buffered().size();
      const std::size_t size =
          kept + bytes.size() <= kFirstBufferSize ? kFirstBufferSize : kBufferSize;
      auto larger = std::make_unique_for_overwrite<char[]>(size);
      if (kept != 0) std::memcpy(larger.get(), buffer_.get(), kept);
      buffer_ = std::move(larger);
      capacity_ = size;
      room_ = {buffer_.get() + kept, size - kept};
    }
    std::memcpy(room_.next, bytes.data(), bytes.size());
    room_.next += bytes.size();
    room_.size -= bytes.size();
    return true;
  }

  // The bytes written to the buffer and not yet to the file.
  std::string_view Buffered() const {
    if (buffer_ == nullptr) return {};
    return {buffer_.get(), capacity_ - room_.size};
  }

  // Nine report files are open at once, but only the pages a file's text
  // reaches are ever touched: a small file keeps one page of its buffer.
  // Pieces of 32 KB cost the file system markedly less per byte than 8 KB
  // ones (about a twentieth of a large session's time); larger ones gain
  // nothing more.
  static constexpr std::size_t kBufferSize = 1 << 15;
  // The size a buffer is first given.
  static constexpr std::size_t kFirstBufferSize = 1 << 12;

  int fd_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;  // of buffer_
};

// The descriptor of a file this platform opened.
int DescriptorOf(const OpenedOutput& opened) {
  return static_cast<const DescriptorOutputFile*>(opened.file.get())->fd();
}

class DirectoryFiles : public Files {
 public:
  explicit DirectoryFiles(std::string directory) : directory_(std::move(directory)) {}

  bool Exists(const std::string& path) override {
    struct stat info {};
    return ::stat(path.starts_with('/') ? path.c_str() : PathOf(path).c_str(), &info) == 0;
  }

  FileFault ReadWhole(const std::string& name, std::size_t limit, std::string* content,
                      FileIdentity* identity, std::string* reason) override {
    struct stat info {};
    FileFault fault = FileFault::kNone;
    int error = 0;
    const int fd = OpenAtOnce(PathOf(name), O_RDONLY, &info, &fault, reason, &error);
    if (fd < 0) return fault;
    *identity = IdentityOf(info);
    const auto expected = static_cast<std::size_t>(info.st_size);
    if (expected > limit) {
      ::close(fd);
      return FileFault::kTooLarge;
    }
    // The content is read straight into its string, sized from the status
    // with one byte to spare: a file that has not grown is read in one
    // read(2), and the end of one that grows is still found.
    std::size_t size = 0;
    content->resize(expected + 1);
    while (true) {
      if (size == content->size()) {
        // The file has grown: room for more, to one byte past the bound.
        content->resize(std::min(limit + 1, std::max(2 * size, std::size_t{16 * 1024})));
      }
      const ssize_t n = ::read(fd, content->data() + size, content->size() - size);
      if (n > 0) {
        size += static_cast<std::size_t>(n);
        // A file that grows while it is read is held to the same bound.
        if (size > limit) {
          fault = FileFault::kTooLarge;
          break;
        }
        // A short read that brings the file to the size it had is its end.
        if (size == expected && size < content->size()) break;
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        fault = FileFault::kSystem;
        *reason = Reason(errno);
        break;
      }
    }
    ::close(fd);
    content->resize(fault == FileFault::kNone ? size : 0);
    return fault;
  }

  std::vector<std::string> NamesInAnyCase(const std::string& name) override {
    std::vector<std::string> found;
    DIR* folder = ::opendir(directory_.empty() ? "." : directory_.c_str());
    if (folder == nullptr) return found;
    const auto lower = [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    while (const dirent* entry = ::readdir(folder)) {
      const std::string_view other = entry->d_name;
      if (std::ranges::equal(other, name, {}, lower, lower)) found.emplace_back(other);
    }
    ::closedir(folder);
    std::ranges::sort(found);
    return found;
  }

  FileFault OpenOutput(const std::string& name, OpenMode mode, OpenedOutput* opened,
                       std::string* reason) override {
    const std::string path = PathOf(name);
    constexpr int kFlags = O_RDWR | O_NOFOLLOW;
    // Twice at most: a file made by another between the two opens is then
    // opened as an existing one.
    for (int attempt = 0; attempt < 2; ++attempt) {
      struct stat info {};
      FileFault fault = FileFault::kNone;
      int error = 0;
      int fd = -1;
      if (mode != OpenMode::kMakeNew) {
        fd = OpenAtOnce(path, kFlags, &info, &fault, reason, &error);
        if (fd < 0 && (error != ENOENT || mode == OpenMode::kOpenExisting)) return fault;
      }
      if (fd < 0) {
        fd = OpenAtOnce(path, kFlags | O_CREAT | O_EXCL, &info, &fault, reason, &error);
        if (fd < 0 && (error != EEXIST || mode == OpenMode::kMakeNew)) return fault;
        opened->made = fd >= 0;
      }
      if (fd >= 0) {
        opened->file = std::make_unique<DescriptorOutputFile>(fd);
        opened->identity = IdentityOf(info);
        opened->identified = true;
        opened->empty = info.st_size == 0;
        return FileFault::kNone;
      }
    }
    *reason = Reason(EEXIST);
    return FileFault::kSystem;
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

 private:
  std::string PathOf(const std::string& name) const {
    if (directory_.empty()) return name;
    return directory_ + "/" + name;
  }

  std::string directory_;
};

}  // namespace

bool WriteAll(int fd, std::string_view bytes, int* error) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      *error = n == 0 ? ENOSPC : errno;
      return false;
    }
  }
  return true;
}

std::unique_ptr<Files> NewDirectoryFiles(std::string directory) {
  return std::make_unique<DirectoryFiles>(std::move(directory));
}

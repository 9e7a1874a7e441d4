// The files of a directory, read whole and written through with write(2).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/real_platform.h"

namespace {

std::string Reason(int error) { return std::strerror(error); }

constexpr char kTooLarge[] = "larger than 64 MiB";
constexpr char kNotRegular[] = "not a regular file";

// The largest input file read: anything bigger is not an input of these
// programs, and reading it would only eat memory.
constexpr off_t kMaxInputBytes = off_t{64} << 20;

// Opens |path| without waiting for a partner: a FIFO or device in the
// folder must fail or open at once, never hang the session. |check| is told
// the file's status and may refuse it with a reason. O_NONBLOCK stays on the
// descriptor: only regular files are kept, and their reads and writes do not
// heed it. Returns -1 and fills |*err| on failure; |*status| (when given)
// receives the file's status.
template <typename Check>
int OpenAtOnce(const std::string& path, int flags, std::string* err, Check check,
               struct stat* status = nullptr) {
  // The system takes the name up to its first NUL; such a name is no name.
  if (path.find('\0') != std::string::npos) {
    *err = Reason(EINVAL);
    return -1;
  }
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    struct stat info {};
    if (error == ELOOP && (flags & O_NOFOLLOW) != 0) {
      // With O_NOFOLLOW a symbolic link as the last part of the name fails so.
      *err = "the name is a symbolic link";
    } else if (error == ENXIO && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      // A socket, or a FIFO without a reader: no file to read or write.
      *err = kNotRegular;
    } else {
      *err = Reason(error);
    }
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    *err = Reason(errno);
  } else if (S_ISDIR(info.st_mode)) {
    *err = Reason(EISDIR);
  } else if (!S_ISREG(info.st_mode)) {
    *err = kNotRegular;
  } else if (check(info, err)) {
    if (status != nullptr) *status = info;
    return fd;
  }
  ::close(fd);
  return -1;
}

// The descriptor a report file is written through, given |emptied|, the
// regular file's descriptor that emptied it (truncated to nothing). On ext4
// a file emptied that way starts its writeback when that descriptor closes
// (the file system's guard for programs that rewrite a file in place), and
// the next session's emptying then waits for that writeback: several
// milliseconds for nine files, more than the whole session's work. So the
// file is opened a second time, again never through a symbolic link, and
// written through that descriptor once it is known to be the same regular
// file; |emptied| is closed before anything is written. The file is still
// empty from the start of the session, and its pages go to the disc with the
// system's ordinary writeback. A file that has gone or been replaced in
// between keeps |emptied|.
int WritingDescriptor(const std::string& path, int emptied, const struct stat& emptied_info) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return emptied;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_dev != emptied_info.st_dev ||
      info.st_ino != emptied_info.st_ino) {
    ::close(fd);
    return emptied;
  }
  ::close(emptied);
  return fd;
}

class DescriptorOutputFile : public OutputFile {
 public:
  explicit DescriptorOutputFile(int fd) : fd_(fd) {}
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

class DirectoryFiles : public Files {
 public:
  explicit DirectoryFiles(std::string directory) : directory_(std::move(directory)) {}

  bool Read(const std::string& name, std::string* content, std::string* err) override {
    content->clear();
    struct stat info {};
    const int fd = OpenAtOnce(
        PathOf(name), O_RDONLY, err,
        [](const struct stat& status, std::string* why) {
          if (status.st_size <= kMaxInputBytes) return true;
          *why = kTooLarge;
          return false;
        },
        &info);
    if (fd < 0) return false;
    // The content is read straight into its string, sized from the status
    // with one byte to spare: a file that has not grown is read in one
    // read(2), and the end of one that grows is still found.
    constexpr auto kMax = static_cast<std::size_t>(kMaxInputBytes);
    const auto expected = static_cast<std::size_t>(info.st_size);
    std::size_t size = 0;
    content->resize(expected + 1);
    while (true) {
      if (size == content->size()) {
        // The file has grown: room for more, to one byte past the bound.
        content->resize(std::min(kMax + 1, std::max(2 * size, std::size_t{16 * 1024})));
      }
      const ssize_t n = ::read(fd, content->data() + size, content->size() - size);
      if (n > 0) {
        size += static_cast<std::size_t>(n);
        // A file that grows while it is read is held to the same bound.
        if (size > kMax) {
          *err = kTooLarge;
          break;
        }
        // A short read that brings the file to the size it had is its end.
        if (size == expected && size < content->size()) {
          ::close(fd);
          content->resize(size);
          return true;
        }
      } else if (n == 0) {
        ::close(fd);
        content->resize(size);
        return true;
      } else if (errno != EINTR) {
        *err = Reason(errno);
        break;
      }
    }
    ::close(fd);
    content->clear();
    return false;
  }

  std::unique_ptr<OutputFile> Create(const std::string& name, std::string* err) override {
    // Never through a symbolic link, and emptied only once it is known to
    // be a regular file of the folder: nothing outside the folder is touched.
    const std::string path = PathOf(name);
    struct stat info {};
    const int fd = OpenAtOnce(
        path, O_WRONLY | O_CREAT | O_NOFOLLOW, err,
        [](const struct stat& /*info*/, std::string* /*why*/) { return true; }, &info);
    if (fd < 0) return nullptr;
    if (::ftruncate(fd, 0) != 0) {
      *err = Reason(errno);
      ::close(fd);
      return nullptr;
    }
    return std::make_unique<DescriptorOutputFile>(WritingDescriptor(path, fd, info));
  }

  bool Exists(const std::string& path) override {
    struct stat info {};
    return ::stat(path.starts_with('/') ? path.c_str() : PathOf(path).c_str(), &info) == 0;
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

// The files of a directory, read whole and written through with write(2).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/real_platform.h"

namespace {

std::string Reason(int error) { return std::strerror(error); }

// Opens |path| without waiting for a partner: a FIFO or device in the
// folder must fail or open at once, never hang the session. Blocking mode is
// put back for the reads and writes. Returns -1 with errno set on failure.
int OpenAtOnce(const std::string& path, int flags, std::string* err) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    *err = Reason(errno);
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    *err = Reason(errno);
    ::close(fd);
    return -1;
  }
  if (S_ISDIR(info.st_mode)) {
    *err = Reason(EISDIR);
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// The descriptor a report file is written through, given |emptied|, the
// one that emptied it (O_TRUNC). On ext4 a file emptied that way starts its
// writeback when that descriptor closes (the file system's guard for
// programs that rewrite a file in place), and the next session's O_TRUNC
// then waits for that writeback: several milliseconds for nine files, more
// than the whole session's work. So a regular file is opened a second time
// without O_TRUNC and written through that descriptor, and |emptied| is
// closed before anything is written: the file is still empty from the start
// of the session, and its pages go to the disc with the system's ordinary
// writeback. Anything else (a device, or a file that has gone or been
// replaced in between) keeps |emptied|.
int WritingDescriptor(const std::string& path, int emptied) {
  struct stat emptied_info {};
  if (::fstat(emptied, &emptied_info) != 0 || !S_ISREG(emptied_info.st_mode)) return emptied;
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return emptied;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_dev != emptied_info.st_dev ||
      info.st_ino != emptied_info.st_ino) {
    ::close(fd);
    return emptied;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  ::close(emptied);
  return fd;
}

class DescriptorOutputFile : public OutputFile {
 public:
  explicit DescriptorOutputFile(int fd) : fd_(fd) { buffer_.reserve(kBufferSize); }
  ~DescriptorOutputFile() override {
    if (fd_ >= 0) {
      std::string ignored;
      Flush(&ignored);
      ::close(fd_);
    }
  }

  // Lines gather in a buffer and go to the file when it fills, at Flush
  // (the session flushes its report files after every stage and before
  // every wait for the user) and at Close: one write(2) per line would be
  // most of the time of a large session.
  bool Write(std::string_view bytes, std::string* err) override {
    if (fd_ < 0) {
      *err = Reason(EBADF);
      return false;
    }
    // The buffer keeps the size it was given: it is emptied before it
    // would grow, and a piece larger than it goes to the file at once.
    if (buffer_.size() + bytes.size() > kBufferSize && !Flush(err)) return false;
    if (bytes.size() >= kBufferSize) {
      int error = 0;
      if (WriteAll(fd_, bytes, &error)) return true;
      *err = Reason(error);
      return false;
    }
    buffer_.append(bytes);
    return true;
  }

  bool Flush(std::string* err) override {
    if (fd_ < 0) {
      if (buffer_.empty()) return true;
      *err = Reason(EBADF);
      return false;
    }
    int error = 0;
    const bool written = WriteAll(fd_, buffer_, &error);
    buffer_.clear();
    if (!written) *err = Reason(error);
    return written;
  }

  bool Close(std::string* err) override {
    if (fd_ < 0) return true;
    const bool flushed = Flush(err);
    const int fd = fd_;
    fd_ = -1;
    // After close(2) fails the descriptor is gone either way; it is not
    // retried on EINTR.
    if (::close(fd) != 0 && errno != EINTR) {
      if (flushed) *err = Reason(errno);
      return false;
    }
    return flushed;
  }

 private:
  // Nine report files are open at once: small buffers keep the memory of a
  // session near that of the program's start.
  static constexpr std::size_t kBufferSize = 1 << 13;

  int fd_;
  std::string buffer_;
};

class DirectoryFiles : public Files {
 public:
  explicit DirectoryFiles(std::string directory) : directory_(std::move(directory)) {}

  bool Read(const std::string& name, std::string* content, std::string* err) override {
    content->clear();
    const int fd = OpenAtOnce(PathOf(name), O_RDONLY, err);
    if (fd < 0) return false;
    // The content is held whole: room for all of it at once, not doubled
    // as it grows.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
      content->reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[16 * 1024];
    while (true) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        content->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        *err = Reason(errno);
        ::close(fd);
        content->clear();
        return false;
      }
    }
    ::close(fd);
    return true;
  }

  std::unique_ptr<OutputFile> Create(const std::string& name, std::string* err) override {
    const std::string path = PathOf(name);
    const int emptied = OpenAtOnce(path, O_WRONLY | O_CREAT | O_TRUNC, err);
    if (emptied < 0) return nullptr;
    return std::make_unique<DescriptorOutputFile>(WritingDescriptor(path, emptied));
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

// The files of a directory, read whole and written through with write(2).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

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
// heed it. Returns -1 and fills |*err| on failure (|*open_error|, when
// given, receives the errno of a failed open(2), else 0); |*status| (when
// given) receives the file's status.
template <typename Check>
int OpenAtOnce(const std::string& path, int flags, std::string* err, Check check,
               struct stat* status = nullptr, int* open_error = nullptr) {
  if (open_error != nullptr) *open_error = 0;
  // The system takes the name up to its first NUL; such a name is no name.
  if (path.find('\0') != std::string::npos) {
    *err = Reason(EINVAL);
    return -1;
  }
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    if (open_error != nullptr) *open_error = error;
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

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A file of a set being created: its descriptor, kept for the whole life of
// the file, its status when opened, and whether this call made it.
struct OpenedFile {
  int fd = -1;
  struct stat info {};
  bool made = false;
};

// Opens |path| for reading and writing, never through a symbolic link, and
// makes it when it does not exist. Returns false and fills |*err| when it
// cannot be opened or is not a regular file.
bool OpenForCreate(const std::string& path, OpenedFile* file, std::string* err) {
  const auto any = [](const struct stat& /*info*/, std::string* /*why*/) { return true; };
  // Twice at most: a file made by another between the two opens is then
  // opened as an existing one.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int error = 0;
    file->fd = OpenAtOnce(path, O_RDWR | O_NOFOLLOW, err, any, &file->info, &error);
    if (file->fd >= 0 || error != ENOENT) return file->fd >= 0;
    file->fd =
        OpenAtOnce(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, err, any, &file->info, &error);
    file->made = file->fd >= 0;
    if (file->fd >= 0 || error != EEXIST) return file->fd >= 0;
  }
  return false;
}

// Empties the file |path|, held open as |file|, through a descriptor of its
// own that is closed at once, before anything is written. On ext4 a file
// emptied by truncation starts its writeback when the file description that
// truncated it is released (the file system's guard for programs that
// rewrite a file in place), and the next session's emptying then waits for
// that writeback: several milliseconds for nine files, more than the whole
// session's work. Released before anything is written, it has nothing to
// write back, and the text goes to the disc with the system's ordinary
// writeback. A name that no longer leads to the file (or never through a
// symbolic link) leaves the emptying to |file|'s own descriptor.
bool EmptyFile(const std::string& path, const OpenedFile& file, std::string* err) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && SameFile(info, file.info)) {
      const bool emptied = ::ftruncate(fd, 0) == 0;
      if (!emptied) *err = Reason(errno);
      ::close(fd);
      return emptied;
    }
    ::close(fd);
  }
  if (::ftruncate(file.fd, 0) == 0) return true;
  *err = Reason(errno);
  return false;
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

class DirectoryFiles : public Files {
 public:
  explicit DirectoryFiles(std::string directory) : directory_(std::move(directory)) {}

  bool Read(const std::string& name, std::string* content, std::string* err) override {
    content->clear();
    struct stat info {};
    const auto open = [&info, err, this](const std::string& file_name, int* error) {
      return OpenAtOnce(
          PathOf(file_name), O_RDONLY, err,
          [](const struct stat& status, std::string* why) {
            if (status.st_size <= kMaxInputBytes) return true;
            *why = kTooLarge;
            return false;
          },
          &info, error);
    };
    int error = 0;
    std::string opened = name;
    int fd = open(name, &error);
    if (fd < 0 && error == ENOENT) {
      // Names are matched without regard to case, as on the system the
      // programs come from: the one file whose name differs only so.
      const std::vector<std::string> found = NamesInAnyCase(name);
      if (found.size() == 1) {
        opened = found.front();
        fd = open(opened, &error);
      } else if (found.size() > 1) {
        *err = "more than one file has this name in another case: " + found.front();
        for (std::size_t i = 1; i < found.size(); ++i) *err += ", " + found[i];
      }
    }
    if (fd < 0) return false;
    inputs_.push_back({info, opened});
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

  bool CreateAll(const std::vector<std::string>& names,
                 std::vector<std::unique_ptr<OutputFile>>* files, std::size_t* failed,
                 std::string* err) override {
    files->clear();
    std::vector<OpenedFile> opened;
    opened.reserve(names.size());
    // Lets go of every file opened so far and removes those made here.
    const auto give_up = [&](std::size_t index, std::string reason) {
      for (std::size_t i = 0; i < opened.size(); ++i) {
        if (opened[i].made) RemoveMade(PathOf(names[i]), opened[i].info);
        ::close(opened[i].fd);
      }
      *failed = index;
      *err = std::move(reason);
      return false;
    };
    // Never through a symbolic link, and nothing is emptied before every
    // file is open, held and known to be a regular file of the folder that
    // is none of the inputs: nothing outside the folder is touched, and a
    // set that cannot be made leaves every file as it was.
    for (std::size_t i = 0; i < names.size(); ++i) {
      OpenedFile file;
      std::string reason;
      if (!OpenForCreate(PathOf(names[i]), &file, &reason)) return give_up(i, reason);
      opened.push_back(file);
      for (std::size_t j = 0; j < i; ++j) {
        if (SameFile(opened[j].info, file.info)) return give_up(i, "the same file as " + names[j]);
      }
      for (const Input& input : inputs_) {
        if (SameFile(input.info, file.info)) {
          return give_up(i, "the same file as the input file " + input.name);
        }
      }
      // The hold: a lock of the open file description, which the system
      // drops when the process ends, however it ends; no lock file is left.
      // A file system without locks holds nothing.
      if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        return give_up(i, "the file is in use by another session");
      }
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::string reason;
      if (opened[i].info.st_size != 0 && !EmptyFile(PathOf(names[i]), opened[i], &reason)) {
        return give_up(i, reason);
      }
    }
    for (const OpenedFile& file : opened) {
      files->push_back(std::make_unique<DescriptorOutputFile>(file.fd));
    }
    return true;
  }

  bool Exists(const std::string& path) override {
    struct stat info {};
    return ::stat(path.starts_with('/') ? path.c_str() : PathOf(path).c_str(), &info) == 0;
  }

 private:
  // A file read, by its status when read and the name it was read by.
  struct Input {
    struct stat info;
    std::string name;
  };

  std::string PathOf(const std::string& name) const {
    if (directory_.empty()) return name;
    return directory_ + "/" + name;
  }

  // The names of the folder that equal |name| when ASCII letters are
  // compared without regard to case, sorted.
  std::vector<std::string> NamesInAnyCase(const std::string& name) const {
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

  // Removes the file |path| that a failed CreateAll made, when the name
  // still leads to it (|info|).
  static void RemoveMade(const std::string& path, const struct stat& info) {
    struct stat now {};
    if (::lstat(path.c_str(), &now) == 0 && S_ISREG(now.st_mode) && SameFile(now, info)) {
      ::unlink(path.c_str());
    }
  }

  std::string directory_;
  std::vector<Input> inputs_;  // every file read, for CreateAll to refuse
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

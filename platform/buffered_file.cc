// The buffer of a file being written and the bounded read of an input
// file, for every system.
#include "platform/buffered_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

bool BufferedFile::Flush(std::string* err) {
  if (Failed(err)) return false;
  const std::string_view buffered = Buffered();
  if (!IsOpen()) {
    if (buffered.empty()) return true;
    *err = std::strerror(EBADF);
    return false;
  }
  if (!Kept(WriteThrough(buffered, err), err)) return false;
  if (buffer_ != nullptr) room_ = {buffer_.get(), capacity_};
  return true;
}

bool BufferedFile::Kept(bool written, std::string* err) {
  if (!written) {
    failure_ = *err;
    room_ = {};  // every later write comes to WriteBeyondRoom, which tells the failure
  }
  return written;
}

bool BufferedFile::Failed(std::string* err) const {
  if (failure_.empty()) return false;
  *err = failure_;
  return true;
}

bool BufferedFile::Close(std::string* err) {
  if (!IsOpen()) return true;
  const bool flushed = Flush(err);
  room_ = {};
  buffer_.reset();
  capacity_ = 0;
  std::string reason;
  if (!CloseThrough(&reason)) {
    if (flushed) *err = reason;
    return false;
  }
  return flushed;
}

void BufferedFile::CloseAtEnd() {
  std::string ignored;
  Close(&ignored);
}

bool BufferedFile::ReadBack(std::string* content, std::string* err) {
  content->clear();
  if (!IsOpen()) {
    *err = std::strerror(EBADF);
    return false;
  }
  // No bound but the longest string there can be.
  return Flush(err) && ReadFromStart(content->max_size() - 1, content, err);
}

// What fits the free room of the buffer never gets here.
bool BufferedFile::WriteBeyondRoom(std::string_view bytes, std::string* err) {
  if (Failed(err)) return false;
  if (!IsOpen()) {
    *err = std::strerror(EBADF);
    return false;
  }
  if (bytes.empty()) return true;
  // The buffer keeps its full size once it has it: it is emptied before it
  // would grow, and a piece larger than it goes to the file at once.
  if (Buffered().size() + bytes.size() > kBufferSize && !Flush(err)) return false;
  if (bytes.size() >= kBufferSize) return Kept(WriteThrough(bytes, err), err);
  // The buffer is taken when the first bytes come, uninitialised, and small:
  // most files are a few lines, and their buffers share pages. It takes its
  // full size when its text needs the room. Only the pages the text reaches
  // are ever touched. Measured (peak memory, median of 15 runs): the largest
  // session 3560 KiB against 3724 with every buffer at full size from the
  // start, the sample 3436 against 3492.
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

std::string_view BufferedFile::Buffered() const {
  if (buffer_ == nullptr) return {};
  return {buffer_.get(), capacity_ - room_.size};
}

FileFault ReadBounded(std::size_t expected, std::size_t limit, const ReadSome& read,
                      std::string* content, std::string* reason) {
  if (expected > limit) {
    content->clear();
    return FileFault::kTooLarge;
  }
  FileFault fault = FileFault::kNone;
  std::size_t size = 0;
  content->resize(expected + 1);
  while (true) {
    if (size == content->size()) {
      // The file has grown: room for more, to one byte past the bound.
      content->resize(std::min(limit + 1, std::max(2 * size, std::size_t{16 * 1024})));
    }
    const long long n = read(content->data() + size, content->size() - size, size, reason);
    if (n < 0) {
      fault = FileFault::kSystem;
      break;
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
    // A file that grows while it is read is held to the same bound.
    if (size > limit) {
      fault = FileFault::kTooLarge;
      break;
    }
    // A short read that brings the file to the size it had is its end.
    if (size == expected && size < content->size()) break;
  }
  content->resize(fault == FileFault::kNone ? size : 0);
  return fault;
}

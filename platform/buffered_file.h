// What the files of every system do alike: the buffer of a file being
// written, and the bounded read of an input file. Each system supplies only
// the calls that reach its files.
#ifndef PLATFORM_BUFFERED_FILE_H_
#define PLATFORM_BUFFERED_FILE_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

/// An output file whose lines gather in a buffer and go to the file when it
/// fills, at Flush (the session flushes its report files after every stage
/// and before every wait for the user) and at Close: one system write per
/// line would be most of the time of a large session. A system's file
/// supplies the protected primitives below and closes itself in its
/// destructor (CloseAtEnd).
class BufferedFile : public OutputFile {
 public:
  bool Flush(std::string* err) final;
  bool Close(std::string* err) final;
  bool ReadBack(std::string* content, std::string* err) final;

 protected:
  /// Flushes and closes the file, its failures unreported.
  void CloseAtEnd();

  // ---- The primitives each system supplies; only the rules above call them.

  /// Whether the file is still open.
  virtual bool IsOpen() const = 0;
  /// Writes all of |bytes| to the file; false with |*err| filled otherwise.
  virtual bool WriteThrough(std::string_view bytes, std::string* err) = 0;
  /// Reads the whole content from the start into |*content| (left empty on
  /// failure), held to |limit| bytes, wherever the writing stands, which it
  /// leaves as it was.
  virtual bool ReadFromStart(std::size_t limit, std::string* content, std::string* err) = 0;
  /// Closes the file; false with |*err| filled when the system refused.
  virtual bool CloseThrough(std::string* err) = 0;

 private:
  bool WriteBeyondRoom(std::string_view bytes, std::string* err) final;
  // The bytes written to the buffer and not yet to the file.
  std::string_view Buffered() const;
  // |written|, after keeping the reason in |*err| as the file's failure when
  // it is false: a file a write failed on may be cut short, so every later
  // write, flush, close and read back fails with that reason, and nothing
  // after the failure ever reaches the file.
  bool Kept(bool written, std::string* err);
  // Whether a write has failed, with its reason in |*err|.
  bool Failed(std::string* err) const;

  // Nine report files are open at once, but only the pages a file's text
  // reaches are ever touched: a small file keeps one page of its buffer.
  // Pieces of 32 KB cost the file system markedly less per byte than 8 KB
  // ones (about a twentieth of a large session's time); larger ones gain
  // nothing more.
  static constexpr std::size_t kBufferSize = 1 << 15;
  // The size a buffer is first given.
  static constexpr std::size_t kFirstBufferSize = 1 << 12;

  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;  // of buffer_
  std::string failure_;       // why a write failed; empty while none has
};

/// One read of a system's file, from its byte |at| on, into |size| bytes at
/// |into|: the count of bytes read (0 at the end), or -1 with the reason
/// filled. A read by position leaves where the writing of a file stands as
/// it was, and reads an input and a file being written back alike.
using ReadSome =
    std::function<long long(char* into, std::size_t size, std::size_t at, std::string* reason)>;

/// Reads a whole file of |expected| bytes (as its status told, 0 when it
/// did not) from its start through |read| into |*content|, held to |limit|
/// bytes: a file larger than that, also one that grows while it is read, is
/// kTooLarge.
/// The content is read straight into its string, sized with one byte to
/// spare, so that a file that has not grown is read in one read and the end
/// of one that grows is still found. |*content| is empty on failure.
FileFault ReadBounded(std::size_t expected, std::size_t limit, const ReadSome& read,
                      std::string* content, std::string* reason);

#endif  // PLATFORM_BUFFERED_FILE_H_

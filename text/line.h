// The line builder shared by the console and the report files: items are
// written one after another on the current line, optionally after an
// advance to a column, and the line is ended with the line end of its sink.
#ifndef TEXT_LINE_H_
#define TEXT_LINE_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "text/stop_state.h"

struct BufferRoom;  // platform/platform.h

/// Where finished text goes: the console or a report file.
class LineSink {
 public:
  virtual ~LineSink() = default;
  /// Writes |bytes|; returns false and fills |*err| (naming the file and the
  /// reason) when they cannot be written.
  virtual bool Write(std::string_view bytes, std::string* err) = 0;
  /// The free room of a buffer behind the sink, or null: a line that fits
  /// is copied there in place of a call to Write.
  BufferRoom* room() const { return room_; }

 protected:
  BufferRoom* room_ = nullptr;
};

/// Number of characters (UTF-8 code points; a stray byte counts as one) in
/// |text|.
int CharacterCount(std::string_view text);

/// The first |n| characters of |text| (all of it when shorter); a
/// character is never split.
std::string FirstCharacters(std::string_view text, int n);

/// |text| followed by blanks up to |n| characters; a longer text is kept.
std::string PadToCharacters(std::string_view text, int n);

/// The first |n| characters of |text|, padded with blanks to |n|.
std::string FitToCharacters(std::string_view text, int n);

/// Builds lines for one sink. The current column is the number of
/// characters written on the line plus one (CharacterCount of the line's
/// text). The text of an unfinished line is held until the line ends or
/// Flush hands it on, or until it would pass a few KB, when the sink takes
/// it in pieces. Once |stop| is stopped nothing more is written; a sink
/// that fails stops the session with exit status 2 and the sink's report.
class LineWriter {
 public:
  LineWriter() = default;
  void Attach(LineSink* sink, std::string_view line_end, StopState* stop);
  bool attached() const { return sink_ != nullptr; }

  /// Writes a text item unchanged. Inline: most texts are literals, whose
  /// copy then takes a few instructions.
  LineWriter& Text(std::string_view text) {
    if (text.size() > kHeldBytes) [[unlikely]]
      return LongText(text);
    if (!text.empty()) {
      std::memcpy(Room(text.size()), text.data(), text.size());
      length_ += text.size();
    }
    return *this;
  }
  /// Writes a number item: PlainText(x) followed by one blank.
  LineWriter& Number(float x);
  /// Writes an integer item: PlainText(n) followed by one blank.
  LineWriter& Integer(std::int16_t n);
  /// Writes the text of SixCharValue(x) as an item, in place.
  LineWriter& SixCharCell(float x);
  /// Writes the text of EightCharValue(x) as an item, in place.
  LineWriter& EightCharCell(float x);
  /// AdvanceToColumn(n): below 1 counts as 1; past n ends the line first;
  /// then blanks up to column n.
  LineWriter& Column(int n);
  /// Ends the line: the next item starts a new line at column 1.
  void End();
  /// Hands the unfinished line to the sink (before an answer is read); the
  /// current column is kept.
  void Flush();
  /// The line was ended outside the writer (an answer typed and its line
  /// end echoed): the next item starts at column 1.
  void LineEndedByInput();

  int column() const;

 private:
  void Send(std::string_view bytes);
  // Send for bytes that do not fit the sink's room: through its Write.
  void SendThroughSink(std::string_view bytes);
  /// Room for |n| more bytes after the pending text.
  char* Room(std::size_t n) {
    if (length_ + n > line_.size()) [[unlikely]]
      MakeRoom(n);
    return line_.data() + length_;
  }
  // Room when the buffer is too small: hands the pending text on first
  // when it would pass kHeldBytes.
  void MakeRoom(std::size_t n);
  // Text for a text longer than kHeldBytes: to the sink at once, after the
  // text before it on the line, in pieces.
  LineWriter& LongText(std::string_view text);
  /// Takes the text written after the pending text, up to |end|.
  LineWriter& Written(const char* end);
  // Adds the characters of the pending text not yet counted to the column.
  void Count();
  std::string_view Pending() const { return {line_.data(), length_}; }

  // The most bytes of an unfinished line held back, and of a piece handed
  // on: a longer text goes to the sink as it comes, so that neither a
  // writer nor a sink keeps a copy of a long line.
  static constexpr std::size_t kHeldBytes = 4096;

  LineSink* sink_ = nullptr;
  std::string line_end_;
  StopState* stop_ = nullptr;
  // The text of the current line not yet handed on: the first |length_|
  // bytes of |line_|, at most kHeldBytes.
  std::vector<char> line_;
  std::size_t length_ = 0;
  // The column after the line's first |counted_| pending bytes: the
  // characters are counted only when a column is asked for or the text is
  // handed on, most lines never.
  std::size_t counted_ = 0;
  int column_ = 1;
};

#endif  // TEXT_LINE_H_

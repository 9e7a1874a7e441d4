// The line builder shared by the console and the report files.
#include "text/line.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "platform/utf8.h"
#include "text/number_format.h"

// Counts, cuts and pads UTF-8 text by characters, and assembles output lines in a buffer in front
// of a sink. Items are appended to the pending bytes, and their characters are counted late, when
// a column is asked for or the text is handed on. Ending a line, flushing it or outgrowing the
// buffer passes the pending bytes to Send, which drops them once the session is stopped. A writer
// needs Attach first, since without a sink its text is discarded.
int CharacterCount(std::string_view text) {
  // A byte that does not start a well-formed sequence counts on its own.
  int count = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
    } else {
      i += DecodeUtf8(text.substr(i)).length;
    }
    ++count;
  }
  return count;
}

std::string FirstCharacters(std::string_view text, int n) {
  std::size_t i = 0;
  for (int count = 0; count < n && i < text.size(); ++count) {
    i += DecodeUtf8(text.substr(i)).length;
  }
  return std::string(text.substr(0, i));
}

// Pads by characters, not bytes: a two-byte "é" with n = 3 gets two blanks.
std::string PadToCharacters(std::string_view text, int n) {
  std::string padded(text);
  const int count = CharacterCount(text);
  if (count < n) padded.append(static_cast<std::size_t>(n - count), ' ');
  return padded;
}

std::string FitToCharacters(std::string_view text, int n) {
  return PadToCharacters(FirstCharacters(text, n), n);
}

// Resets the line state, so pending text not yet flushed is dropped. The sink and stop state are
// kept as pointers and must outlive their use here.
void LineWriter::Attach(LineSink* sink, std::string_view line_end, StopState* stop) {
  sink_ = sink;
  line_end_ = std::string(line_end);
  stop_ = stop;
  length_ = 0;
  counted_ = 0;
  column_ = 1;
}

int LineWriter::column() const {
  return column_ + CharacterCount({line_.data() + counted_, length_ - counted_});
}

void LineWriter::Count() {
  if (counted_ == length_) return;
  column_ = column();
  counted_ = length_;
}

void LineWriter::MakeRoom(std::size_t n) {
  if (length_ + n > kHeldBytes) Flush();
  if (length_ + n > line_.size()) {
    // Grows 0, 256, 768, 1792, 3840, then 4096 bytes, or straight to the size needed if that is
    // larger.
    line_.resize(std::max(length_ + n, std::min(2 * line_.size() + 256, kHeldBytes)));
  }
}

// In pieces of about kHeldBytes, each cut before a byte that starts a
// character, so that no sink keeps a copy of the whole text either.
LineWriter& LineWriter::LongText(std::string_view text) {
  Flush();
  // Counted over the whole text before cutting, so the pieces cannot affect the column.
  column_ += CharacterCount(text);
  // The top bits of a byte, not DecodeUtf8: a cut asks only whether a byte
  // continues a character, and DecodeUtf8 reads characters from their start.
  const auto continues = [&text](std::size_t at) {
    return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
  };
  while (text.size() > kHeldBytes) {
    // Backs up at most 3 bytes, enough for a four-byte character; a longer run of continuation
    // bytes is cut at 4093, so the loop still advances.
    std::size_t cut = kHeldBytes;
    while (cut > kHeldBytes - 3 && continues(cut)) --cut;
    Send(text.substr(0, cut));
    text.remove_prefix(cut);
  }
  Send(text);
  return *this;
}

LineWriter& LineWriter::Number(float x) {
  char* end = WritePlainText(x, Room(kPlainTextLongest + 1));
  *end++ = ' ';
  return Written(end);
}

LineWriter& LineWriter::Integer(std::int16_t n) {
  char* end = WritePlainText(n, Room(8));
  *end++ = ' ';
  return Written(end);
}

// The number texts are ASCII: after a counted text their characters are
// their bytes.
LineWriter& LineWriter::Written(const char* end) {
  // Read only after Room has run, because Room may flush and set the length back to 0.
  const std::size_t start = length_;
  length_ = static_cast<std::size_t>(end - line_.data());
  if (counted_ == start) {
    column_ += static_cast<int>(length_ - start);
    counted_ = length_;
  }
  return *this;
}

LineWriter& LineWriter::SixCharCell(float x) {
  return Written(WriteSixCharValue(x, Room(kValueCellRoom)));
}

LineWriter& LineWriter::EightCharCell(float x) {
  return Written(WriteEightCharValue(x, Room(kValueCellRoom)));
}

LineWriter& LineWriter::Column(int n) {
  if (n < 1) n = 1;
  Count();
  // From column 10, Column(5) ends the line and then writes 4 blanks.
  if (column_ > n) End();
  while (column_ < n) {
    const std::size_t blanks = std::min(static_cast<std::size_t>(n - column_), kHeldBytes);
    std::memset(Room(blanks), ' ', blanks);
    length_ += blanks;
    counted_ = length_;
    column_ += static_cast<int>(blanks);
  }
  return *this;
}

void LineWriter::End() {
  Text(line_end_);
  Send(Pending());
  LineEndedByInput();
}

void LineWriter::Flush() {
  // Must precede the reset, or the uncounted characters would be lost from the column.
  Count();
  Send(Pending());
  length_ = 0;
  counted_ = 0;
}

void LineWriter::LineEndedByInput() {
  length_ = 0;
  counted_ = 0;
  column_ = 1;
}

void LineWriter::Send(std::string_view bytes) {
  if (sink_ == nullptr || bytes.empty()) return;
  if (stop_ != nullptr && stop_->stopped()) return;
  BufferRoom* const room = sink_->room();
  if (room != nullptr && bytes.size() <= room->size) {
    std::memcpy(room->next, bytes.data(), bytes.size());
    room->next += bytes.size();
    room->size -= bytes.size();
    return;
  }
  SendThroughSink(bytes);
}

// Out of line: the error text it may build would give every line's end a
// frame.
[[gnu::noinline]] void LineWriter::SendThroughSink(std::string_view bytes) {
  std::string err;
  if (!sink_->Write(bytes, &err) && stop_ != nullptr) stop_->StopByError(err);
}

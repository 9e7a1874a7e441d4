// The line builder shared by the console and the report files.
#include "text/line.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "text/number_format.h"

std::size_t SequenceLength(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the second byte
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
  }
  return length;
}

int CharacterCount(std::string_view text) {
  // Nearly every text is ASCII: one byte, one character. Its bytes are
  // tested eight at a time for a high bit.
  std::uint64_t high = 0;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    high |= word;
  }
  for (; at < text.size(); ++at) high |= static_cast<unsigned char>(text[at]);
  if ((high & 0x8080808080808080u) == 0) return static_cast<int>(text.size());
  // A byte that does not start a well-formed sequence counts on its own.
  int count = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // Nearly every text is ASCII: one byte, one character.
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
    } else {
      const std::size_t length = SequenceLength(text.substr(i));
      i += length == 0 ? 1 : length;
    }
    ++count;
  }
  return count;
}

std::string FirstCharacters(std::string_view text, int n) {
  std::size_t i = 0;
  for (int count = 0; count < n && i < text.size(); ++count) {
    const std::size_t length = SequenceLength(text.substr(i));
    i += length == 0 ? 1 : length;
  }
  return std::string(text.substr(0, i));
}

std::string PadToCharacters(std::string_view text, int n) {
  std::string padded(text);
  const int count = CharacterCount(text);
  if (count < n) padded.append(static_cast<std::size_t>(n - count), ' ');
  return padded;
}

std::string FitToCharacters(std::string_view text, int n) {
  return PadToCharacters(FirstCharacters(text, n), n);
}

void LineWriter::Attach(LineSink* sink, std::string_view line_end, StopState* stop) {
  sink_ = sink;
  line_end_ = std::string(line_end);
  stop_ = stop;
  length_ = 0;
  column_ = 1;
}

namespace {

/// Grows |line| to at least |needed| bytes. Out of line: the lines soon
/// reach their longest, and Room is then a compare in every item.
[[gnu::noinline]] void Grow(std::vector<char>* line, std::size_t needed) {
  line->resize(std::max(needed, 2 * line->size() + 240));
}

}  // namespace

char* LineWriter::Room(std::size_t n) {
  const std::size_t needed = length_ + n + 16;
  if (needed > line_.size()) [[unlikely]]
    Grow(&line_, needed);
  return line_.data() + length_;
}

// Most items are short: they are copied in two pieces that may overlap, and
// tested for a high bit in passing.
bool LineWriter::Append(std::string_view text) {
  const std::size_t n = text.size();
  char* out = Room(n);
  const char* in = text.data();
  length_ += n;
  if (n >= 8 && n <= 16) {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::memcpy(&first, in, 8);
    std::memcpy(&last, in + n - 8, 8);
    std::memcpy(out, &first, 8);
    std::memcpy(out + n - 8, &last, 8);
    return ((first | last) & 0x8080808080808080u) == 0;
  }
  if (n > 16 && n <= 32) {
    std::uint64_t word[4];
    std::memcpy(&word[0], in, 16);
    std::memcpy(&word[2], in + n - 16, 16);
    std::memcpy(out, &word[0], 16);
    std::memcpy(out + n - 16, &word[2], 16);
    return ((word[0] | word[1] | word[2] | word[3]) & 0x8080808080808080u) == 0;
  }
  if (n >= 4 && n < 8) {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::memcpy(&first, in, 4);
    std::memcpy(&last, in + n - 4, 4);
    std::memcpy(out, &first, 4);
    std::memcpy(out + n - 4, &last, 4);
    return ((first | last) & 0x80808080u) == 0;
  }
  if (n < 4) {
    if (n == 0) return true;
    // One, two or three bytes: the first, the middle and the last.
    const char a = in[0];
    const char b = in[n / 2];
    const char c = in[n - 1];
    out[0] = a;
    out[n / 2] = b;
    out[n - 1] = c;
    return static_cast<unsigned char>(a | b | c) < 0x80;
  }
  // A longer text is copied at once and its words tested after.
  std::memcpy(out, in, n);
  std::uint64_t high = 0;
  std::size_t at = 0;
  for (; at + 8 <= n; at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, in + at, sizeof word);
    high |= word;
  }
  std::uint64_t last = 0;
  std::memcpy(&last, in + n - 8, 8);
  return ((high | last) & 0x8080808080808080u) == 0;
}

LineWriter& LineWriter::Text(std::string_view text) {
  column_ += Append(text) ? static_cast<int>(text.size()) : CharacterCount(text);
  return *this;
}

// The number texts are ASCII: their characters are their bytes.
LineWriter& LineWriter::Number(float x) {
  char* out = Room(kPlainTextLongest + 1);
  char* end = WritePlainText(x, out);
  *end++ = ' ';
  const auto length = static_cast<std::size_t>(end - out);
  length_ += length;
  column_ += static_cast<int>(length);
  return *this;
}

// PlainText(n) and a blank, written in place.
LineWriter& LineWriter::Integer(std::int16_t n) {
  char* out = Room(8);
  char* end = WritePlainText(n, out);
  *end++ = ' ';
  const auto length = static_cast<std::size_t>(end - out);
  length_ += length;
  column_ += static_cast<int>(length);
  return *this;
}

// A line with no column advance in it needs no character count: its bytes
// are those of the items one after another, and its end starts the next
// line at column 1. A line already begun takes the items one by one.
void LineWriter::NumberLine(std::string_view head, std::string_view middle, float x,
                            std::string_view tail) {
  if (length_ != 0 || line_end_.size() > 2) {
    Text(head).Text(middle).Number(x).Text(tail).End();
    return;
  }
  char* const start = Room(head.size() + middle.size() + kPlainTextLongest + 1 + tail.size() + 2);
  char* out = start;
  std::memcpy(out, head.data(), head.size());
  out += head.size();
  std::memcpy(out, middle.data(), middle.size());
  out += middle.size();
  out = WritePlainText(x, out);
  *out++ = ' ';
  std::memcpy(out, tail.data(), tail.size());
  out += tail.size();
  std::memcpy(out, line_end_.c_str(), 2);  // as in End
  out += line_end_.size();
  length_ = static_cast<std::size_t>(out - start);
  Send(Pending());
  length_ = 0;
  column_ = 1;
}

LineWriter& LineWriter::Written(const char* end) {
  const auto length = static_cast<std::size_t>(end - (line_.data() + length_));
  length_ += length;
  column_ += static_cast<int>(length);
  return *this;
}

// The cell texts are ASCII too.
LineWriter& LineWriter::SixCharCell(float x) {
  return Written(WriteSixCharValue(x, Room(kValueCellRoom)));
}

LineWriter& LineWriter::EightCharCell(float x) {
  return Written(WriteEightCharValue(x, Room(kValueCellRoom)));
}

LineWriter& LineWriter::Column(int n) {
  if (n < 1) n = 1;
  if (column_ > n) End();
  if (column_ < n) {
    const auto blanks = static_cast<std::size_t>(n - column_);
    std::memset(Room(blanks), ' ', blanks);
    length_ += blanks;
    column_ = n;
  }
  return *this;
}

// A line end of one or two bytes (LF, CR LF) is copied as two bytes: the
// second of a one-byte line end is the string's closing NUL, beyond the
// line.
void LineWriter::End() {
  if (line_end_.size() <= 2) {
    std::memcpy(Room(2), line_end_.c_str(), 2);
    length_ += line_end_.size();
  } else {
    Append(line_end_);
  }
  Send(Pending());
  length_ = 0;
  column_ = 1;
}

void LineWriter::Flush() {
  Send(Pending());
  length_ = 0;
}

void LineWriter::LineEndedByInput() {
  length_ = 0;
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
  if (!sink_->Write(bytes, &err) && stop_ != nullptr) stop_->Stop(2, err);
}

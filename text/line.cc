// The line builder shared by the console and the report files.
#include "text/line.h"

#include <cstring>

#include "text/number_format.h"

namespace {

/// The length of the well-formed UTF-8 sequence at the start of |text|, or 0
/// when its first byte does not start one (overlong forms, surrogate halves
/// and code points above U+10FFFF are not well formed).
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

}  // namespace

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
  pending_.clear();
  column_ = 1;
}

LineWriter& LineWriter::Text(std::string_view text) {
  pending_.append(text);
  column_ += CharacterCount(text);
  return *this;
}

// The number texts are ASCII: their characters are their bytes.
LineWriter& LineWriter::Number(float x) {
  char text[kPlainTextLongest + 1];
  char* end = WritePlainText(x, text);
  *end++ = ' ';
  const auto length = static_cast<std::size_t>(end - text);
  pending_.append(text, length);
  column_ += static_cast<int>(length);
  return *this;
}

LineWriter& LineWriter::Integer(std::int16_t n) {
  const std::string text = PlainText(n);
  pending_.append(text) += ' ';
  column_ += static_cast<int>(text.size()) + 1;
  return *this;
}

LineWriter& LineWriter::Column(int n) {
  if (n < 1) n = 1;
  if (column_ > n) End();
  if (column_ < n) {
    pending_.append(static_cast<std::size_t>(n - column_), ' ');
    column_ = n;
  }
  return *this;
}

void LineWriter::End() {
  pending_.append(line_end_);
  Send(pending_);
  pending_.clear();
  column_ = 1;
}

void LineWriter::Flush() {
  Send(pending_);
  pending_.clear();
}

void LineWriter::LineEndedByInput() {
  pending_.clear();
  column_ = 1;
}

void LineWriter::Send(std::string_view bytes) {
  if (sink_ == nullptr || bytes.empty()) return;
  if (stop_ != nullptr && stop_->stopped()) return;
  std::string err;
  if (!sink_->Write(bytes, &err) && stop_ != nullptr) stop_->Stop(2, err);
}

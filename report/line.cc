// The line builder shared by the console and the report files.
#include "report/line.h"

#include "report/number_format.h"

int CharacterCount(std::string_view text) {
  // Counts every byte that does not continue a well-formed UTF-8 sequence.
  int count = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    // C0, C1 and F5 to FF start no well-formed sequence, so they keep length 1 and count singly.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
    }
    std::size_t k = 1;
    while (k < length && i + k < text.size() &&
           (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80) {
      ++k;
    }
    // A broken sequence gives up only its first byte: E2 82 followed by "A" counts 3, while the
    // complete C3 A9 counts 1.
    i += (k == length) ? length : 1;
    ++count;
  }
  return count;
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

LineWriter& LineWriter::Number(float x) { return Text(PlainText(x)).Text(" "); }

LineWriter& LineWriter::Integer(std::int16_t n) { return Text(PlainText(n)).Text(" "); }

LineWriter& LineWriter::Column(int n) {
  if (n < 1) n = 1;
  // A column already passed is reached on a new line: at column 30, Column(12) ends the line and
  // then pads 11 blanks.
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

// Leaves column_ as it is, because the line goes on: a later Column still counts what was sent.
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
  // With a stop state attached, bytes are dropped once it has stopped, so a failed write is the
  // last one tried.
  if (stop_ != nullptr && stop_->stopped()) return;
  std::string err;
  if (!sink_->Write(bytes, &err) && stop_ != nullptr) stop_->Stop(2, err);
}

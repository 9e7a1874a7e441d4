// The answer lines of a console's input.
#include "platform/answer_lines.h"

void AnswerLines::Add(std::string_view bytes) {
  bytes_.erase(0, begin_);
  begin_ = 0;
  bytes_.append(bytes);
}

AnswerLines::Found AnswerLines::Take(std::string* line, bool at_end) {
  line->clear();
  while (true) {
    const std::size_t lf = bytes_.find('\n', begin_);
    if (skipping_) {
      begin_ = lf == std::string::npos ? bytes_.size() : lf + 1;
      if (lf == std::string::npos) return Found::kNothing;
      skipping_ = false;
      continue;
    }
    if (lf == std::string::npos) {
      const std::size_t length = bytes_.size() - begin_;
      // One byte more than the limit may still be the CR before the LF.
      if (length > kMaxAnswerBytes + 1) {
        skipping_ = true;
        begin_ = bytes_.size();
        return Found::kTooLong;
      }
      if (!at_end || length == 0) return Found::kNothing;
      line->assign(bytes_, begin_, length);  // a last line without its line end
      begin_ = bytes_.size();
    } else {
      line->assign(bytes_, begin_, lf - begin_);
      begin_ = lf + 1;
    }
    if (!line->empty() && line->back() == '\r') line->pop_back();
    if (line->size() > kMaxAnswerBytes) {
      line->clear();
      return Found::kTooLong;
    }
    return Found::kLine;
  }
}

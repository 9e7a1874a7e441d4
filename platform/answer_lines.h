// The answer lines of a console's input, as the input arrives in pieces:
// the same on every system.
#ifndef PLATFORM_ANSWER_LINES_H_
#define PLATFORM_ANSWER_LINES_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/platform.h"

/// Splits the bytes a console reads into answer lines. A line ends at LF
/// or, once the input has ended, at its end; a CR at the end of a line is
/// dropped. A line longer than kMaxAnswerBytes is refused as soon as it
/// runs past the limit, without being kept, and the rest of it is dropped
/// as it arrives.
class AnswerLines {
 public:
  /// Adds a piece of input as it was read.
  void Add(std::string_view bytes);
  /// Reads the next line into |*line|, without its line end: kLine, kTooLong
  /// for a refused line, or kEnd once |at_end| is set and nothing is left.
  /// While no whole line has arrived, |fill| is called to read on: it adds
  /// what it reads, or sets |at_end|, and returns kSignal when a signal
  /// ended the read, which ends this read too.
  template <typename Fill>
  InputResult ReadLine(std::string* line, const bool& at_end, Fill fill) {
    while (true) {
      const Found found = Take(line, at_end);
      if (found == Found::kLine) return InputResult::kLine;
      if (found == Found::kTooLong) return InputResult::kTooLong;
      if (at_end) return InputResult::kEnd;
      if (fill() == InputResult::kSignal) return InputResult::kSignal;
    }
  }
  /// Whether bytes have arrived that no line has taken (a key typed ahead).
  bool Pending() const { return begin_ < bytes_.size(); }
  /// Drops the first byte not yet taken (a key typed ahead, taken by a key wait).
  void DropByte() { ++begin_; }

 private:
  enum class Found {
    kLine,     // a whole line
    kTooLong,  // a line that ran past the limit
    kNothing,  // no whole line yet (at the end of the input: nothing left)
  };
  // Takes the next line into |*line|; |at_end|: no more input will come.
  Found Take(std::string* line, bool at_end);

  std::string bytes_;  // input read and not yet taken, from begin_
  std::size_t begin_ = 0;
  bool skipping_ = false;  // the rest of a refused line is still to come
};

#endif  // PLATFORM_ANSWER_LINES_H_

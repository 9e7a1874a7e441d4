// The answer lines of a console's input, as the input arrives in pieces:
// the same on every system.
#ifndef PLATFORM_ANSWER_LINES_H_
#define PLATFORM_ANSWER_LINES_H_

#include <cstddef>
#include <string>
#include <string_view>

/// Splits the bytes a console reads into answer lines. A line ends at LF
/// or, once the input has ended, at its end; a CR at the end of a line is
/// dropped. A line longer than kMaxAnswerBytes is refused as soon as it
/// runs past the limit, without being kept, and the rest of it is dropped
/// as it arrives.
class AnswerLines {
 public:
  enum class Found {
    kLine,     ///< a whole line
    kTooLong,  ///< a line that ran past the limit
    kNothing,  ///< no whole line yet (at the end of the input: nothing left)
  };

  /// Adds a piece of input as it was read.
  void Add(std::string_view bytes);
  /// Takes the next line into |*line|; |at_end|: no more input will come.
  Found Take(std::string* line, bool at_end);
  /// Whether bytes have arrived that no line has taken (a key typed ahead).
  bool Pending() const { return begin_ < bytes_.size(); }
  /// Drops the first byte not yet taken (a key typed ahead, taken by a key wait).
  void DropByte() { ++begin_; }

 private:
  std::string bytes_;  // input read and not yet taken, from begin_
  std::size_t begin_ = 0;
  bool skipping_ = false;  // the rest of a refused line is still to come
};

#endif  // PLATFORM_ANSWER_LINES_H_

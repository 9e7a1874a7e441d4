// The dialogue conventions on top of the platform console.
#include "session/console_input.h"

// report/ sits above the dialogue conventions; FlushReportFiles is the one
// thing used from it, so that the report files are on disk before every wait.
#include "report/report_files.h"
#include "text/number_syntax.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// What one prompt led to: a refused answer makes the input loops ask again, a stop makes them
// return false.
enum class Answer { kRead, kRefused, kStopped };

// Writes the prompt and reads one answer line; a line too long to keep is
// refused like one that cannot be read.
Answer PromptAndRead(AnalysisSession& s, std::string* line) {
  if (s.stop.stopped()) return Answer::kStopped;
  s.console.Text("? ");
  s.console.Flush();
  FlushReportFiles(s);
  // Flushing the report files can itself stop the session, so the state is tested again before
  // waiting for an answer.
  if (s.stop.stopped()) return Answer::kStopped;
  InputResult result = CurrentPlatform().console->ReadLine(line);
  // The flag is kept before the result becomes kLine: an overlong line also ended with the user's
  // line end, so the console must be told of it, yet its text must not be parsed.
  const bool too_long = result == InputResult::kTooLong;
  if (too_long) result = InputResult::kLine;
  if (result == InputResult::kLine) s.console.LineEndedByInput();
  if (!CheckInput(s, result)) return Answer::kStopped;
  return too_long ? Answer::kRefused : Answer::kRead;
}

void Refuse(AnalysisSession& s) { s.console.Text(kRedoNotice).End(); }

}  // namespace

// Turns the result of a wait into a stop, or returns true when the session may go on. An output
// failure is tested first and wins even over a line that was read. Without a line, a signal comes
// next, then a read failure, and plain end of input is what remains.
bool CheckInput(AnalysisSession& s, InputResult result) {
  // The console's output was written before the wait.
  const std::string failure = CurrentPlatform().console->OutputFailure();
  if (!failure.empty()) {
    s.stop.StopByError(failure);
    return false;
  }
  if (result == InputResult::kLine || result == InputResult::kTooLong) return true;
  if (result == InputResult::kSignal) {
    s.stop.StopBySignal(CurrentPlatform().console->PendingSignal());
  } else if (const std::string unreadable = CurrentPlatform().console->InputFailure();
             !unreadable.empty()) {
    s.stop.StopByError(unreadable);
  } else {
    s.stop.StopByError("END OF INPUT: THE ANSWER TO THE LAST QUESTION IS MISSING");
  }
  return false;
}

// Splits the line at its commas and reads a blank field as 0: "1,,3" gives 1, 0, 3, and an empty
// line gives a single 0, which suits a count of 1. A trailing comma adds one more 0, so "1,2,"
// fails a count of 2. After a false return the vector can hold the fields read so far.
bool ParseNumericAnswer(std::string_view line, int count, std::vector<int>* values) {
  values->clear();
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = line.find(',', start);
    const std::string_view field = line.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    int whole = 0;
    if (!TrimBlanks(field).empty()) {
      float value = 0;
      if (!ParseNumber(field, &value) || !ToWholeNumber(value, &whole)) return false;
    }
    values->push_back(whole);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return static_cast<int>(values->size()) == count;
}

// Blanks before the text are dropped. Inside quotes commas and blanks are kept, and a missing
// closing quote takes the rest of the line as it stands; after a closing quote only blanks may
// follow. Without quotes a comma refuses the answer, and blanks at the end are dropped. Some
// refusals leave the text already changed, so callers should use it only after true.
bool ParseTextAnswer(std::string_view line, std::string* text) {
  std::string_view rest = line;
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  if (!rest.empty() && rest.front() == '"') {
    rest.remove_prefix(1);
    const std::size_t close = rest.find('"');
    if (close == std::string_view::npos) {
      *text = std::string(rest);
      return true;
    }
    *text = std::string(rest.substr(0, close));
    return TrimBlanks(rest.substr(close + 1)).empty();
  }
  if (rest.find(',') != std::string_view::npos) return false;
  *text = std::string(TrimBlanks(rest));
  return true;
}

// Asks until an answer parses or the session stops; each refused answer prints the redo notice
// before the next prompt. False therefore means a stop, never just a bad answer.
bool NumericLineInput(AnalysisSession& s, int count, std::vector<int>* values) {
  std::string line;
  for (Answer answer; (answer = PromptAndRead(s, &line)) != Answer::kStopped;) {
    if (answer == Answer::kRead && ParseNumericAnswer(line, count, values)) return true;
    Refuse(s);
  }
  return false;
}

bool TextLineInput(AnalysisSession& s, std::string* text) {
  std::string line;
  for (Answer answer; (answer = PromptAndRead(s, &line)) != Answer::kStopped;) {
    if (answer == Answer::kRead && ParseTextAnswer(line, text)) return true;
    Refuse(s);
  }
  return false;
}

void Pause(AnalysisSession& s, int seconds) {
  if (s.stop.stopped()) return;
  s.console.Flush();
  FlushReportFiles(s);
  if (s.stop.stopped()) return;
  const InputResult result = CurrentPlatform().console->Pause(seconds);
  // The end of input does not stop the session here, since a pause needs no answer; the next
  // question would report it. Other results are checked as for an answer.
  if (result != InputResult::kEnd) CheckInput(s, result);
}

std::string WordedLines(std::initializer_list<std::string_view> lines) {
  std::string worded;
  for (std::string_view line : lines) worded.append(line).append("\n");
  return worded;
}

// The same lines go to the console and, each ended by a line feed, into the stop record.
void StopWithLines(AnalysisSession& s, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) s.console.Text(line).End();
  s.stop.StopByLines(WordedLines(lines));
}

void Bell(AnalysisSession& s) {
  if (s.stop.stopped()) return;
  s.console.Flush();
  CurrentPlatform().console->Bell();
}

void ClearConsole(AnalysisSession& s) {
  if (s.stop.stopped()) return;
  // Text still held back must go out before the clearing, or it would appear on the cleared
  // screen.
  s.console.Flush();
  CurrentPlatform().console->Clear();
}

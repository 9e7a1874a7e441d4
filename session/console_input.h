// The dialogue conventions on top of the platform console: the "? " prompt,
// answers of numbers and of texts, the bell, clearing, and Pause.
#ifndef SESSION_CONSOLE_INPUT_H_
#define SESSION_CONSOLE_INPUT_H_

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "session/session_state.h"

/// The notice written when an answer line is refused.
inline constexpr std::string_view kRedoNotice = "?REDO FROM START";

/// NumericLineInput for |count| whole numbers: writes "? ", reads a line and
/// splits it at commas into exactly |count| fields; an empty field reads 0,
/// every other field must be a number (rounded half to even, within 16
/// bits). A refused line (also one longer than kMaxAnswerBytes) gets the
/// notice and the prompt again. Returns
/// false, with the session stopped, at the end of input or on a signal.
bool NumericLineInput(AnalysisSession& s, int count, std::vector<int>* values);

/// TextLineInput: writes "? " and reads one line as one text item (blanks
/// around it dropped; a leading double quote runs to the next one). A second
/// item (a comma outside quotes, or text after a closing quote) refuses the
/// line, as does a line longer than kMaxAnswerBytes. Returns false, with the session stopped, at
/// the end of input or on a signal.
bool TextLineInput(AnalysisSession& s, std::string* text);

/// Pause(n): waits up to |seconds| seconds (0: no limit) for a key. A
/// signal during the wait stops the session.
void Pause(AnalysisSession& s, int seconds);

/// Writes |lines|, the message lines of a worded fatal stop, on the console
/// and stops the session with status 1, keeping the lines for standard error.
void StopWithLines(AnalysisSession& s, std::initializer_list<std::string_view> lines);

/// |lines| as StopWithLines keeps them, each ended by a line feed.
std::string WordedLines(std::initializer_list<std::string_view> lines);

/// Sounds the bell.
void Bell(AnalysisSession& s);

/// Clears the console.
void ClearConsole(AnalysisSession& s);

/// Parses an answer line for NumericLineInput; exposed for tests.
bool ParseNumericAnswer(std::string_view line, int count, std::vector<int>* values);

/// Parses an answer line for TextLineInput; exposed for tests.
bool ParseTextAnswer(std::string_view line, std::string* text);

/// Returns true for kLine and kTooLong. Otherwise stops the session, for the
/// end of input (exit status 2; standard input that cannot be read is named
/// as such) or a signal (128 + its number), and returns false. A failed
/// write to the console stops it first (status 2).
bool CheckInput(AnalysisSession& s, InputResult result);

#endif  // SESSION_CONSOLE_INPUT_H_

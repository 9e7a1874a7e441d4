// The JSON results' strings and numbers, as every writer of the document
// forms them.
#ifndef RESULTS_JSON_VALUES_H_
#define RESULTS_JSON_VALUES_H_

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "results/markup.h"

/// |text| as a JSON string with its quotes: " \ and control characters
/// escaped, a byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string JsonString(std::string_view text);

/// JsonString(|text|) written to |out| in runs, without a copy of the whole.
void WriteJsonString(std::string_view text, TextSink& out);

/// |x| as a JSON number in its shortest form that reads back to the same
/// float (or double), or null when it is not finite.
std::string JsonNumber(float x);
std::string JsonNumber(double x);

/// |values| as a JSON array on one line, each as JsonNumber gives it.
std::string JsonNumbers(std::span<const float> values);
std::string JsonNumbers(std::span<const double> values);
/// |values| as a JSON array of whole numbers on one line.
std::string JsonIntegers(std::span<const int> values);
/// The same for a few values written out, as {low, high}.
inline std::string JsonNumbers(std::initializer_list<float> values) {
  return JsonNumbers(std::span<const float>(values.begin(), values.size()));
}
inline std::string JsonNumbers(std::initializer_list<double> values) {
  return JsonNumbers(std::span<const double>(values.begin(), values.size()));
}

#endif  // RESULTS_JSON_VALUES_H_

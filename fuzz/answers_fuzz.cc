// Fuzzes the answer parsers: any line is either refused or gives exactly the
// fields asked for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "session/console_input.h"
#include "text/number_syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  for (int count = 1; count <= 7; ++count) {
    std::vector<int> values;
    if (ParseNumericAnswer(line, count, &values) && static_cast<int>(values.size()) != count) {
      std::abort();
    }
  }
  std::string text;
  if (ParseTextAnswer(line, &text) && text.size() > line.size()) std::abort();
  float value = 0;
  if (ParseNumber(line, &value)) {
    int whole = 0;
    ToWholeNumber(value, &whole);
  }
  return 0;
}

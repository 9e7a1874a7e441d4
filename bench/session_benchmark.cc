// Benchmarks: a whole session in process on the largest input the programs
// accept, and the number formats.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/largest_session.h"
#include "programs/session_flow.h"
#include "tests/support/fake_platform.h"
#include "text/number_format.h"

namespace {

void BM_LargestSession(benchmark::State& state) {
  const std::string par = LargestParameterFile();
  const std::string dat = LargestDataFile();
  const std::vector<std::string> answers = SplitLines(kLargestSessionAnswers);
  for (auto _ : state) {
    FakePlatform fake(answers);
    fake.files.Put("LARGE.PAR", par);
    fake.files.Put("LARGE.DAT", dat);
    auto s = std::make_unique<AnalysisSession>();
    ResetSession(s.get(), kKestrel);
    const int status = RunSession(*s);
    benchmark::DoNotOptimize(status);
    // A session that stops early (an additivity failure, a refused answer
    // that runs the script out) would time far less than the whole session.
    if (status != kExitNormal || fake.console.answers_left() != 0) {
      const std::string& transcript = fake.console.transcript();
      state.SkipWithError(("session ended with status " + std::to_string(status) + ", " +
                           std::to_string(fake.console.answers_left()) +
                           " answers left; console ends: " +
                           transcript.substr(transcript.size() > 300 ? transcript.size() - 300 : 0))
                              .c_str());
      break;
    }
  }
}
BENCHMARK(BM_LargestSession)->Unit(benchmark::kMillisecond);

void BM_NumberFormats(benchmark::State& state) {
  std::vector<float> values;
  for (int i = 0; i < 1000; ++i)
    values.push_back(std::ldexp(1.2345678f + static_cast<float>(i), i % 40 - 20));
  for (auto _ : state) {
    for (float x : values) {
      benchmark::DoNotOptimize(PlainText(x));
      benchmark::DoNotOptimize(SixCharValue(x));
      benchmark::DoNotOptimize(EightCharValue(x));
    }
  }
  state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_NumberFormats);

}  // namespace

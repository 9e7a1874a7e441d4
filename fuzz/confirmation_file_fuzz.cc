// Fuzzes the confirmation file of --confirm through a whole session on the
// sample experiment: any file ends in a check of the run, or in one stop
// before the first question, before the report files or at the check;
// never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "programs/session_flow.h"
#include "tests/support/fake_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The sample experiment, read once: the fuzzed file is the only input
  // that changes.
  static const std::string parameter_file = ReadSourceFile("samples/SAMPLA.PAR");
  static const std::string data_file = ReadSourceFile("samples/SAMPLA.DAT");
  // Both analyses; one settings comparison before the end answer.
  FakePlatform fake({"0", "", "", size % 2 == 0 ? "3" : "4", "1,1,1,1,1,1,1", "1,2,1,2,1,2,1",
                     "0,0,0,0,0,0,0", ""});
  fake.files.Put("SAMPLA.PAR", parameter_file);
  fake.files.Put("SAMPLA.DAT", data_file);
  fake.files.Put("FUZZ.CNF", std::string(reinterpret_cast<const char*>(data), size));
  auto s = std::make_unique<AnalysisSession>();
  ResetSession(s.get(), kKestrel);
  s->confirm_name = "FUZZ.CNF";
  // Half the runs keep the results, so that the check's values, whatever
  // they are, also go through the JSON writer.
  s->json_option = size % 4 >= 2;
  RunSession(*s);
  return 0;
}

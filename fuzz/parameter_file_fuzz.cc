// Fuzzes the parameter-file reader: any file content ends in a filled
// session, a recoverable error, or one stop; never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "input/parameter_file.h"
#include "tests/support/fake_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The name question is answered once; a recoverable error asks again and
  // then meets the end of the answers. The noise-layout question gets YES.
  FakePlatform fake({"FUZZ", "YES"});
  fake.files.Put("FUZZ.PAR", std::string(reinterpret_cast<const char*>(data), size));
  auto s = std::make_unique<AnalysisSession>();
  ResetSession(s.get(), size % 2 == 0 ? kKestrel : kHarrier);
  ReadParameterFile(*s);
  return 0;
}

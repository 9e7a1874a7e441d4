// Fuzzes the measured-data reader through the whole reading pass: any data
// file ends in a full analysis or one stop; never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "programs/session_flow.h"
#include "tests/support/fake_platform.h"

namespace {

const char kParameterFile[] =
    "FUZZ TRIAL\n7\nA,TEMP,2,LOW,HIGH\nB,PH,2,LO,HI\nC,AGIT,2,AIR,PUMP\nD,AREA,2,S,L\n"
    "E,BRIGHT,2,A,B\nF,CONC,2,X,Y\nG,RINSE,2,COLD,WARM\nM,CURRENT\n3\n1A,2A,3A\n"
    "NOISE\n2\nHUMIDITY,8,2,DRY,WET\nOPERATOR,8,2,DAY,NIGHT\n0\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FakePlatform fake({"0", "", "", size % 2 == 0 ? "3" : "4"});
  fake.files.Put("SAMPLA.PAR", kParameterFile);
  fake.files.Put("SAMPLA.DAT", std::string(reinterpret_cast<const char*>(data), size));
  auto s = std::make_unique<AnalysisSession>();
  ResetSession(s.get(), kKestrel);
  RunSession(*s, "reduce-runs");
  return 0;
}

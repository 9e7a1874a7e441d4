// Tests of where the installed programs find their samples
// (platform/install_posix): an installation under any prefix names its own
// folder, a program outside one the configured folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// A missing default parameter file names the samples' folder when the
// sample is there: the hint is the program's own answer to where it is.
TEST(InstalledSamplesTest, AProgramInstalledUnderAnyPrefixNamesItsOwnSamples) {
  ScratchFolder prefix;
  ASSERT_FALSE(prefix.path().empty());
  const fs::path bin = fs::path(prefix.path()) / "opt" / "kh" / "bin";
  const fs::path samples = (bin / KH_SAMPLES_FROM_PROGRAMS).lexically_normal();
  fs::create_directories(bin);
  fs::create_directories(samples);
  fs::copy_file(KH_KESTREL_BINARY, bin / "kestrel");
  fs::copy_file(fs::path(KH_SOURCE_DIR) / "samples" / "SAMPLA.PAR", samples / "SAMPLA.PAR");
  const fs::path work = fs::path(prefix.path()) / "work";
  fs::create_directories(work);

  const ChildRun installed = RunRealProgram((bin / "kestrel").string(), work.string(), "0\n\n");
  EXPECT_EQ(2, installed.status) << installed.out;
  EXPECT_NE(std::string::npos,
            installed.out.find("SAMPLA.PAR: the sample experiments are installed in " +
                               samples.string() + "\n"))
      << installed.out;

  // Its --help names them as installed, and the program by its name.
  const fs::path help = fs::path(prefix.path()) / "help.sh";
  {
    std::ofstream script(help);
    script << "#!/bin/sh\nexec " << (bin / "kestrel").string() << " --help\n";
  }
  fs::permissions(help, fs::perms::owner_all);
  const ChildRun told = RunRealProgram(help.string(), work.string(), "");
  EXPECT_EQ(0, told.status) << told.out;
  EXPECT_NE(std::string::npos,
            told.out.find("The sample experiments are installed in " + samples.string() +
                          ".\nTo run the program on them in a folder of your own:\n  cp -r " +
                          samples.string() +
                          " ~/kestrel-samples\n  cd ~/kestrel-samples && "
                          "kestrel\n"))
      << told.out;
  EXPECT_NE(std::string::npos, told.out.find("The user's manual: man kestrel\n")) << told.out;

  // The build tree holds no installation: the program names the configured
  // folder (or, when it holds no sample, none), never this one.
  const ChildRun built = RunRealProgram(KH_KESTREL_BINARY, work.string(), "0\n\n");
  EXPECT_EQ(2, built.status) << built.out;
  EXPECT_EQ(std::string::npos, built.out.find(samples.string())) << built.out;
}

}  // namespace

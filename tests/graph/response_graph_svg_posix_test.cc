// The picture file of the response graph on the real files of a folder: it
// is created like the report files, never through a symbolic link.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/real_platform.h"
#include "programs/result_files.h"
#include "tests/support/scratch_folder.h"

namespace {

TEST(ResponseGraphSvgTest, PictureFileIsNeverWrittenThroughALink) {
  ScratchFolder folder;
  ScratchFolder elsewhere;
  ASSERT_TRUE(elsewhere.Put("PRECIOUS", "kept\n"));
  ASSERT_EQ(0, ::symlink(elsewhere.Path("PRECIOUS").c_str(), folder.Path("SAMPLALG.SVG").c_str()));
  const std::unique_ptr<Files> files = NewDirectoryFiles(folder.path());
  const Platform previous = InstallPlatform({nullptr, nullptr, files.get(), nullptr});
  auto s = std::make_unique<AnalysisSession>();
  s->NF = 7;
  s->REPORTPREFIX = "SAMPLAL";
  s->svg_option = true;
  s->results.has_optimum = true;
  WriteResponseGraphFile(*s);
  InstallPlatform(previous);
  EXPECT_EQ(2, s->stop.status);
  EXPECT_EQ("SAMPLALG.SVG: cannot create: the name is a symbolic link", s->stop.message);
  EXPECT_EQ("", s->graph_file);
  EXPECT_EQ("kept\n", elsewhere.Get("PRECIOUS"));
}

}  // namespace

// The files of the options on the real files of a folder: the picture, the
// HTML report and the JSON results are created like the report files,
// never through a symbolic link.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/real_platform.h"
#include "report/report_files.h"
#include "tests/support/scratch_folder.h"

namespace {

TEST(ResponseGraphSvgTest, FilesOfTheOptionsAreNeverWrittenThroughALink) {
  struct Case {
    const char* name;
    bool svg, html, json;
  };
  const Case kCases[] = {{"SAMPLALG.SVG", true, false, false},
                         {"SAMPLALR.HTML", false, true, false},
                         {"SAMPLALR.JSON", false, true, true}};
  for (const Case& c : kCases) {
    ScratchFolder folder;
    ScratchFolder elsewhere;
    ASSERT_TRUE(elsewhere.Put("PRECIOUS", "kept\n"));
    ASSERT_EQ(0, ::symlink(elsewhere.Path("PRECIOUS").c_str(), folder.Path(c.name).c_str()));
    const std::unique_ptr<Files> files = NewDirectoryFiles(folder.path());
    const Platform previous = InstallPlatform({nullptr, nullptr, files.get(), nullptr});
    auto s = std::make_unique<AnalysisSession>();
    s->NF = 7;
    s->REPORTPREFIX = "SAMPLAL";
    s->svg_option = c.svg;
    s->html_option = c.html;
    s->json_option = c.json;
    s->results.has_optimum = true;
    // Each with the report files (refused before the header needs the clock).
    CreateReportFiles(*s);
    CloseReportFiles(*s);
    InstallPlatform(previous);
    EXPECT_EQ(kExitError, s->stop.status) << c.name;
    EXPECT_EQ(std::string(c.name) + ": cannot create: the name is a symbolic link",
              s->stop.message);
    for (const ResultFileSlot& slot : s->result_files) {
      EXPECT_EQ(nullptr, slot.earlier) << c.name;
      EXPECT_EQ(nullptr, slot.fresh) << c.name;
    }
    EXPECT_EQ(std::vector<std::string>{c.name}, folder.Names()) << c.name;
    EXPECT_EQ("kept\n", elsewhere.Get("PRECIOUS")) << c.name;
  }
}

}  // namespace

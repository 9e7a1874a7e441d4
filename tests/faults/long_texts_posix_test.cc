// Fault tests of long texts in the input files: a title, a factor's or a
// level's name, the signal factor's name or a label, a noise factor's or a
// noise level's name, the characteristic or the unit of beta of 16 MiB. The
// real KESTREL runs the sample session on each, without the options and
// with --svg --html --json, under the fault suite's limit on the address
// space: three times its input and 16 MiB. With the options the session
// must still end normally, its peak memory within 1.5 times the peak
// without them, and the whole text must stand in the page and the results.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/fake_platform.h"
#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr std::size_t kLongText = std::size_t{16} << 20;

// A long text of the input files, in the sample files and in the result
// files, '@' standing for the text where it is written whole.
struct LongText {
  const char* what;
  const char* file;    // the input file that holds it
  const char* sample;  // the sample's text, with what stands around it
  const char* item;    // the item of |sample| that the long text replaces
  const char* page;    // the long text in the HTML report
  const char* data;    // the long text in the JSON results
  // The title alone stands whole in the picture (the others are cut to
  // their room) and in the report files.
  bool title = false;
};

const LongText kLongTexts[] = {
    {"the title", "SAMPLA.PAR", "NICKEL PLATING LINE 2 - CURRENT EFFICIENCY\n",
     "NICKEL PLATING LINE 2 - CURRENT EFFICIENCY", "<h1>@</h1>", "\"title\": \"@\"", true},
    {"a factor's name", "SAMPLA.PAR", "A,BATH TEMPERATURE,", "BATH TEMPERATURE", "<td>A. @</td>",
     "\"name\": \"@\""},
    {"a level's name", "SAMPLA.PAR", ",LOW,HIGH", "LOW", "<td>@</td><td>HIGH</td>",
     "[\"@\", \"HIGH\"]"},
    {"the signal factor's name", "SAMPLA.PAR", "M,CURRENT\n", "CURRENT", "<td>M</td><td>@</td>",
     "\"name\": \"@\""},
    {"a signal level's label", "SAMPLA.PAR", "1Amp,2Amp", "1Amp", "<td>@</td><td>2Amp</td>",
     "[\"@\", \"2Amp\""},
    {"a noise factor's name", "SAMPLA.PAR", "HUMIDITY,8", "HUMIDITY", "<tr><td>@</td>",
     "\"name\": \"@\""},
    {"a noise level's name", "SAMPLA.PAR", ",DRY,WET", "DRY", "<td>@, WET</td>",
     "[\"@\", \"WET\"]"},
    {"the characteristic", "SAMPLA.DAT", "THICKNESS\n", "THICKNESS", "Characteristic: @;",
     "\"characteristic\": \"@\""},
    {"the unit of beta", "SAMPLA.DAT", "MICRON/A\n", "MICRON/A", "<th>Beta (@)</th>",
     "\"beta_unit\": \"@\""},
};

std::string WithText(std::string_view pattern, const std::string& text) {
  const std::size_t at = pattern.find('@');
  return std::string(pattern.substr(0, at)) + text + std::string(pattern.substr(at + 1));
}

// The sample files with |c|'s item replaced by |text|.
std::vector<std::pair<std::string, std::string>> InputFiles(const LongText& c,
                                                            const std::string& text) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* name : {"SAMPLA.PAR", "SAMPLA.DAT"}) {
    std::string content = ReadSourceFile(std::string("samples/") + name);
    if (std::string_view(name) == c.file) {
      const std::size_t at = content.find(c.sample);
      if (at == std::string::npos) return {};
      content.replace(at + std::string_view(c.sample).find(c.item), std::string_view(c.item).size(),
                      text);
    }
    files.emplace_back(name, std::move(content));
  }
  return files;
}

// The sample session in |folder| under |limit| bytes of address space,
// with the three options when |options|. The child starts as a copy of
// this process and its peak counts the pages this one holds when it forks:
// what the test has freed goes back to the system first.
ChildRun RunSample(const ScratchFolder& folder, rlim_t limit, bool options) {
#if defined(__GLIBC__)
  ::malloc_trim(0);
#endif
  return RunRealProgram(KH_KESTREL_BINARY, folder.path(),
                        "0\n\n\n3\n1,1,1,1,1,1,1\n0,0,0,0,0,0,0\n", 30000, false, [&] {
                          // The console goes to /dev/null.
                          const int null = ::open("/dev/null", O_WRONLY);
                          if (null < 0 || ::dup2(null, 1) < 0) ::_exit(98);
                          const rlimit address_space{limit, limit};
                          ::setrlimit(RLIMIT_AS, &address_space);
                          if (options) {
                            ::execl(KH_KESTREL_BINARY, KH_KESTREL_BINARY, "--svg", "--html",
                                    "--json", static_cast<char*>(nullptr));
                          }
                        });
}

TEST(MemoryFaultTest, EveryLongTextOfTheInputFilesNeedsAFewTimesTheInputWithTheOptionsToo) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit a limit on the address space";
#endif
  for (const LongText& c : kLongTexts) {
    ScratchFolder without;
    ScratchFolder with;
    rlim_t limit = std::size_t{16} << 20;
    {
      const auto files = InputFiles(c, std::string(kLongText, 'x'));
      ASSERT_EQ(2u, files.size()) << c.what;
      for (const auto& [name, content] : files) {
        ASSERT_TRUE(without.Put(name, content) && with.Put(name, content)) << c.what;
        limit += 3 * content.size();
      }
    }
    const ChildRun plain = RunSample(without, limit, false);
    const ChildRun run = RunSample(with, limit, true);
    for (const ChildRun* r : {&plain, &run}) {
      ASSERT_FALSE(r->timed_out) << c.what;
      EXPECT_EQ(0, r->status) << c.what << ": " << r->err;
      EXPECT_EQ("", r->err) << c.what;
    }
    // The session holds the text at least once.
    EXPECT_LT(static_cast<long>(kLongText >> 10), plain.peak_kib) << c.what;
    EXPECT_LE(run.peak_kib, plain.peak_kib * 3 / 2)
        << c.what << ": " << run.peak_kib << " KiB against " << plain.peak_kib << " KiB";
    const std::string text(kLongText, 'x');
    EXPECT_NE(std::string::npos, with.Get("SAMPLALR.HTML").find(WithText(c.page, text))) << c.what;
    EXPECT_NE(std::string::npos, with.Get("SAMPLALR.JSON").find(WithText(c.data, text))) << c.what;
    const std::string picture = with.Get("SAMPLALG.SVG");
    EXPECT_TRUE(picture.ends_with("</svg>\n")) << c.what;
    if (!c.title) {
      EXPECT_GT(kLongText, picture.size()) << c.what;
      continue;
    }
    EXPECT_NE(std::string::npos, picture.find("<title>" + text + "</title>"));
    for (const ScratchFolder* folder : {&without, &with}) {
      for (const int n : {1, 2, 3, 4, 5, 6, 7, 9}) {
        const std::string report = "SAMPLAL" + std::to_string(n) + ".OUT";
        EXPECT_NE(std::string::npos, folder->Get(report).find("\r\n" + text + "\r\n")) << report;
      }
    }
  }
}

}  // namespace

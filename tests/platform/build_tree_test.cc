// Tests of how a program run from its build tree finds the source tree's
// samples through CMake's cache (platform/build_tree).
#include "platform/build_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(BuildTreeTest, TheCacheNamesTheSourceTreeWhoseSamplesExist) {
  ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const fs::path source = fs::path(folder.path()) / "source";
  const fs::path samples = source / "samples";
  fs::create_directories(samples);
  fs::create_directories(fs::path(folder.path()) / "build");
  // This folder exists but holds no samples, so its case gets the empty answer for want of
  // samples, not for want of a source tree.
  fs::create_directories(fs::path(folder.path()) / "bare");
  const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
  struct Case {
    const char* what;
    std::string cache;  // the build folder's CMakeCache.txt; empty: none
    std::string expected;
  };
  // In the second case the X_ line contains the whole key but does not begin with it, so a search
  // anywhere in a line would answer from /elsewhere. The value there ends in "source/./", and the
  // answer must still be the normal form, "source/samples".
  const Case cases[] = {
      {"no cache", "", ""},
      {"the key on a later line, the path not normal",
       "# This is the CMakeCache file.\nX_" + key + "/elsewhere\n" + key +
           (source / "." / "").string() + "\nCMAKE_BUILD_TYPE:STRING=\n",
       samples.lexically_normal().string()},
      {"the key on the last line, without its line end", key + source.string(),
       samples.lexically_normal().string()},
      {"a source tree without samples", key + (fs::path(folder.path()) / "bare").string() + "\n",
       ""},
      {"no key", "CMAKE_BUILD_TYPE:STRING=Release\n", ""},
  };
  for (const Case& c : cases) {
    // All cases share one build folder, so the last case's cache goes first; remove only returns
    // false when there is none, as on the first pass.
    fs::remove(fs::path(folder.path()) / "build" / "CMakeCache.txt");
    if (!c.cache.empty()) {
      ASSERT_TRUE(folder.Put("build/CMakeCache.txt", c.cache)) << c.what;
    }
    EXPECT_EQ(c.expected, TreeSamplesFolder(fs::path(folder.path()) / "build")) << c.what;
  }
}

}  // namespace

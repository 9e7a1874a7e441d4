// Tests of the rules every file of a session follows (platform/files.cc):
// over the real primitives of the system the tests run on (natively on
// POSIX, under Wine for Windows), with a second session let in between
// two primitives at a chosen moment, and over the fakes' primitives where
// a fault of the system must be made up.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/real_platform.h"
#include "tests/support/fake_platform.h"
#include "tests/support/pass_through_files.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr char kHeldElsewhere[] = "the file is in use by another session";

// A session whose primitives are the real ones of |real|, with |before_hold|
// run (once) just before the hold of |name| is taken: the moment another
// session may come in between.
class Interleaved : public PassThroughFiles {
 public:
  Interleaved(std::unique_ptr<Files> real, std::string name, std::function<void()> before_hold)
      : PassThroughFiles(std::move(real)),
        name_(std::move(name)),
        before_hold_(std::move(before_hold)) {}

 protected:
  FileFault OpenOutput(const std::string& name, bool make, OpenedOutput* opened,
                       std::string* reason) override {
    last_opened_ = name;
    return PassThroughFiles::OpenOutput(name, make, opened, reason);
  }
  bool Hold(OpenedOutput* opened) override {
    if (last_opened_ == name_ && before_hold_ != nullptr) std::exchange(before_hold_, nullptr)();
    return PassThroughFiles::Hold(opened);
  }

 private:
  std::string name_;
  std::function<void()> before_hold_;
  std::string last_opened_;
};

// One session's attempt at a set of files.
struct Attempt {
  bool created = false;
  std::vector<std::unique_ptr<OutputFile>> files;
  std::string err;
};

Attempt CreateAllOf(Files& files, const std::vector<std::string>& names) {
  Attempt attempt;
  std::size_t failed = 0;
  attempt.created = files.CreateAll(names, &attempt.files, &failed, &attempt.err);
  return attempt;
}

// What |file| writes reaches the file |name|, which is its only name.
void ExpectWritesReachTheName(const ScratchFolder& folder, const std::string& name,
                              OutputFile& file) {
  std::string err;
  ASSERT_TRUE(file.Write("THE HOLDER'S REPORT\r\n", &err)) << err;
  ASSERT_TRUE(file.Close(&err)) << err;
  std::error_code error;
  EXPECT_EQ(1u, fs::hard_link_count(folder.Path(name), error)) << error.message();
  EXPECT_EQ("THE HOLDER'S REPORT\r\n", folder.Get(name));
}

// Exactly one of |first| and |second| holds |name| (the last of its set),
// the other was told the file is in use; what the holder writes reaches the
// file under its name.
void ExpectOneHolderWritingUnderTheName(const ScratchFolder& folder, const std::string& name,
                                        Attempt& first, Attempt& second) {
  ASSERT_NE(first.created, second.created) << first.err << " / " << second.err;
  EXPECT_EQ(kHeldElsewhere, (first.created ? second : first).err);
  ExpectWritesReachTheName(folder, name, *(first.created ? first : second).files.back());
}

// The race of two sessions over a file that neither finds: the first makes
// it, the second opens it and takes the hold before the first does. The
// first must leave it to the second, though it made it. (Where the open
// holds the file, the second is refused at once.)
TEST(FilesRulesTest, FileMadeHereButHeldByAnotherIsLeftToIt) {
  const ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::unique_ptr<Files> second = NewDirectoryFiles(folder.path());
  Attempt other;
  Interleaved first(NewDirectoryFiles(folder.path()), "R1.OUT",
                    [&] { other = CreateAllOf(*second, {"R1.OUT"}); });
  Attempt mine = CreateAllOf(first, {"R0.OUT", "R1.OUT"});
  ExpectOneHolderWritingUnderTheName(folder, "R1.OUT", mine, other);
  // All or nothing: the first file of the session that was refused is gone
  // with it.
  EXPECT_EQ(mine.created, folder.HasFile("R0.OUT"));
}

// The other order: the file a session opened loses its name before it is
// held (the session that made it gave it up). The name is opened again, so
// that the report is never written to a file without a name.
TEST(FilesRulesTest, FileThatLostItsNameBeforeTheHoldIsOpenedAgain) {
  const ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  ASSERT_TRUE(folder.Put("R1.OUT", "AN EARLIER REPORT\r\n"));
  Interleaved files(NewDirectoryFiles(folder.path()), "R1.OUT", [&] {
    // Where the open holds the file, its name cannot be taken from it.
    std::error_code ignored;
    fs::remove(folder.Path("R1.OUT"), ignored);
  });
  Attempt attempt = CreateAllOf(files, {"R1.OUT"});
  ASSERT_TRUE(attempt.created) << attempt.err;
  ExpectWritesReachTheName(folder, "R1.OUT", *attempt.files.front());
}

// The emptying goes through a second open of the file on some systems: the
// hold must outlive its close.
TEST(FilesRulesTest, HoldSurvivesTheEmptying) {
  const ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  ASSERT_TRUE(folder.Put("R1.OUT", "AN EARLIER REPORT\r\n"));
  const std::unique_ptr<Files> first = NewDirectoryFiles(folder.path());
  Attempt mine = CreateAllOf(*first, {"R1.OUT"});
  ASSERT_TRUE(mine.created) << mine.err;
  EXPECT_EQ("", folder.Get("R1.OUT"));
  Attempt other = CreateAllOf(*NewDirectoryFiles(folder.path()), {"R1.OUT"});
  ExpectOneHolderWritingUnderTheName(folder, "R1.OUT", mine, other);
}

// A replacement is written under a fresh name and takes the place of the
// earlier file only at its commit; given up, it leaves no trace.
TEST(FilesRulesTest, ReplacementTakesThePlaceOnlyWhenCommitted) {
  const ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  ASSERT_TRUE(folder.Put("R.JSON", "EARLIER"));
  const std::unique_ptr<Files> files = NewDirectoryFiles(folder.path());
  std::vector<std::unique_ptr<OutputFile>> held;
  std::size_t failed = 0;
  std::string err;
  ASSERT_TRUE(files->CreateAll({"R.JSON"}, &held, &failed, &err, 1)) << err;
  EXPECT_EQ("EARLIER", folder.Get("R.JSON"));  // kept, not emptied

  std::unique_ptr<ReplacementFile> given_up = files->CreateReplacement("R.JSON", &err);
  ASSERT_NE(nullptr, given_up) << err;
  EXPECT_TRUE(given_up->file()->Write("HALF", &err));
  given_up.reset();
  const std::vector<std::string> before = {"R.JSON"};
  EXPECT_EQ(before, folder.Names());

  std::unique_ptr<ReplacementFile> whole = files->CreateReplacement("R.JSON", &err);
  ASSERT_NE(nullptr, whole) << err;
  EXPECT_TRUE(whole->file()->Write("NEW AND WHOLE", &err));
  EXPECT_TRUE(whole->file()->Flush(&err));
  EXPECT_EQ("EARLIER", folder.Get("R.JSON"));
  ASSERT_TRUE(whole->Commit(&held.front(), &err)) << err;
  EXPECT_EQ(nullptr, held.front());
  EXPECT_EQ("NEW AND WHOLE", folder.Get("R.JSON"));
  EXPECT_EQ(before, folder.Names());
  // The name is free again.
  EXPECT_NE(nullptr, NewDirectoryFiles(folder.path())->Create("R.JSON", &err)) << err;
}

// Fresh names that no session holds are leftovers of a killed one: every
// one of them goes when a replacement is made, however many there are. One
// that a live session holds stays its own, and a folder under a fresh name
// is passed over, on every system.
TEST(FilesRulesTest, ReplacementRemovesLeftoversAndPassesOverWhatIsHeldOrAFolder) {
  const ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  for (int attempt = 0; attempt < 100; ++attempt) {
    ASSERT_TRUE(folder.Put(Files::FreshName("R.HTML", attempt), "LEFT BY A KILLED SESSION"));
  }
  const std::unique_ptr<Files> files = NewDirectoryFiles(folder.path());
  std::string err;
  std::unique_ptr<ReplacementFile> first = files->CreateReplacement("R.HTML", &err);
  ASSERT_NE(nullptr, first) << err;
  EXPECT_EQ(std::vector<std::string>{Files::FreshName("R.HTML", 0)}, folder.Names());

  // Another session, which finds the first one's fresh file held.
  const std::unique_ptr<Files> other = NewDirectoryFiles(folder.path());
  std::unique_ptr<ReplacementFile> second = other->CreateReplacement("R.HTML", &err);
  ASSERT_NE(nullptr, second) << err;
  const std::vector<std::string> both = {Files::FreshName("R.HTML", 0),
                                         Files::FreshName("R.HTML", 1)};
  EXPECT_EQ(both, folder.Names());
  second.reset();
  first.reset();
  EXPECT_EQ(std::vector<std::string>{}, folder.Names());

  std::error_code error;
  fs::create_directory(folder.Path(Files::FreshName("R.HTML", 0)), error);
  ASSERT_FALSE(error) << error.message();
  std::unique_ptr<ReplacementFile> beside = files->CreateReplacement("R.HTML", &err);
  ASSERT_NE(nullptr, beside) << err;
  std::unique_ptr<OutputFile> none;
  ASSERT_TRUE(beside->Commit(&none, &err)) << err;
  EXPECT_TRUE(folder.HasFile("R.HTML"));
  EXPECT_TRUE(fs::is_directory(folder.Path(Files::FreshName("R.HTML", 0))));
}

// Two report names of one file (a hard link) are refused as such, also
// where the open of the second is refused for the hold of the first.
TEST(FilesRulesTest, HardLinkBetweenTwoReportNamesIsTheSameFile) {
  const ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  ASSERT_TRUE(folder.Put("R1.OUT", "AN EARLIER REPORT\r\n"));
  std::error_code error;
  fs::create_hard_link(folder.Path("R1.OUT"), folder.Path("R2.OUT"), error);
  ASSERT_FALSE(error) << error.message();
  Attempt attempt = CreateAllOf(*NewDirectoryFiles(folder.path()), {"R1.OUT", "R2.OUT"});
  EXPECT_FALSE(attempt.created);
  EXPECT_EQ("the same file as R1.OUT", attempt.err);
  EXPECT_EQ("AN EARLIER REPORT\r\n", folder.Get("R2.OUT"));
}

// The current folder removed while a question waits: nothing can be made
// in it, and no file is taken for made.
TEST(FilesRulesTest, RemovedFolderMakesNoFile) {
  MemoryFiles files;
  files.RemoveFolder();
  std::vector<std::unique_ptr<OutputFile>> opened;
  std::size_t failed = 0;
  std::string err;
  EXPECT_FALSE(files.CreateAll({"R1.OUT", "R.HTML"}, &opened, &failed, &err, 1));
  EXPECT_EQ(0u, failed);
  EXPECT_EQ("No such file or directory", err);
  EXPECT_EQ(nullptr, files.CreateReplacement("R.HTML", &err));
  EXPECT_EQ("No such file or directory", err);
}

// An emptying can fail only for a fault of the system, after every check:
// the files before it are empty, it and the later ones as they were, and a
// file the call made is gone.
TEST(FilesRulesTest, FailedEmptyingLeavesTheEarlierFilesEmptyAndTheOthersAsTheyWere) {
  MemoryFiles files;
  files.Put("A.OUT", "a");
  files.Put("B.OUT", "b");
  files.Put("C.OUT", "c");
  files.Put("KEPT", "kept");
  files.FailEmpty("B.OUT");
  std::vector<std::unique_ptr<OutputFile>> opened;
  std::size_t failed = 0;
  std::string err;
  EXPECT_FALSE(
      files.CreateAll({"A.OUT", "NEW.OUT", "B.OUT", "C.OUT", "KEPT"}, &opened, &failed, &err, 1));
  EXPECT_EQ(2u, failed);
  EXPECT_EQ("Input/output error", err);
  EXPECT_EQ("", files.Get("A.OUT"));
  EXPECT_FALSE(files.Has("NEW.OUT"));
  EXPECT_EQ("b", files.Get("B.OUT"));
  EXPECT_EQ("c", files.Get("C.OUT"));
  EXPECT_EQ("kept", files.Get("KEPT"));
}

// Kept names are held and checked like the others but neither emptied nor
// made; the same file under two names of a set is named as such.
TEST(FilesRulesTest, KeptNamesAreNeitherEmptiedNorMade) {
  MemoryFiles files;
  files.Put("R1.OUT", "report");
  files.Put("G.SVG", "picture");
  std::vector<std::unique_ptr<OutputFile>> opened;
  std::size_t failed = 0;
  std::string err;
  ASSERT_TRUE(files.CreateAll({"R1.OUT", "G.SVG", "R.HTML"}, &opened, &failed, &err, 2)) << err;
  EXPECT_EQ("", files.Get("R1.OUT"));
  EXPECT_EQ("picture", files.Get("G.SVG"));
  EXPECT_FALSE(files.Has("R.HTML"));
  EXPECT_NE(nullptr, opened[1]);
  EXPECT_EQ(nullptr, opened[2]);
  opened.clear();

  files.Link("R2.OUT", "R1.OUT");
  EXPECT_FALSE(files.CreateAll({"R1.OUT", "R2.OUT"}, &opened, &failed, &err));
  EXPECT_EQ(1u, failed);
  EXPECT_EQ("the same file as R1.OUT", err);
}

}  // namespace

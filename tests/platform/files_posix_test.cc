// Tests of the files of a directory (platform/files_posix.cc) on real files
// in a temporary folder.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/real_platform.h"
#include "tests/support/program_runner.h"

namespace {

class DirectoryFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    // In the temporary folder the tests are given, as the scratch folders are.
    std::string pattern = std::filesystem::temp_directory_path().string() + "/kh_files_XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
    dir_ = pattern;
    files_ = NewDirectoryFiles(dir_);
  }
  void TearDown() override {
    ::chmod(dir_.c_str(), 0755);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Put(const std::string& name, const std::string& content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }

  std::string dir_;
  std::unique_ptr<Files> files_;
};

TEST_F(DirectoryFilesTest, ReadsWholeFilesAndNamesTheReason) {
  const std::string binary("A,1\r\n\0\xff\x1a end", 12);
  Put("DATA.DAT", binary);
  ASSERT_EQ(0, ::mkdir(Path("FOLDER").c_str(), 0755));
  ASSERT_EQ(0, ::mkfifo(Path("PIPE").c_str(), 0644));

  std::string content;
  std::string err;
  EXPECT_TRUE(files_->Read("DATA.DAT", &content, &err));
  EXPECT_EQ(binary, content);

  // A link to a regular file is read; a sparse file of 64 MiB is at the bound.
  ASSERT_EQ(0, ::symlink(Path("DATA.DAT").c_str(), Path("LINK.DAT").c_str()));
  EXPECT_TRUE(files_->Read("LINK.DAT", &content, &err)) << err;
  EXPECT_EQ(binary, content);
  ASSERT_EQ(0, ::truncate(Path("DATA.DAT").c_str(), off_t{64} << 20));
  EXPECT_TRUE(files_->Read("DATA.DAT", &content, &err)) << err;
  EXPECT_EQ(std::size_t{64} << 20, content.size());
  Put("HUGE.DAT", "");
  ASSERT_EQ(0, ::truncate(Path("HUGE.DAT").c_str(), (off_t{64} << 20) + 1));
  ASSERT_EQ(0, ::symlink("/dev/zero", Path("ZERO.DAT").c_str()));

  struct Case {
    std::string name;
    const char* reason;
  };
  const Case kFailures[] = {
      {"MISSING.PAR", "No such file or directory"},
      {"FOLDER", "Is a directory"},
      // Neither waits: a FIFO nobody writes to, an endless device.
      {"PIPE", "not a regular file"},
      {"ZERO.DAT", "not a regular file"},
      {"HUGE.DAT", "larger than 64 MiB"},
      // The system would take the name only up to its NUL.
      {std::string("DATA.DAT\0X", 10), "Invalid argument"},
  };
  for (const Case& c : kFailures) {
    err.clear();
    content = "left over";
    EXPECT_FALSE(files_->Read(c.name, &content, &err)) << c.name;
    EXPECT_EQ(c.reason, err) << c.name;
    EXPECT_EQ("", content) << c.name;
  }
}

TEST_F(DirectoryFilesTest, NameThatDoesNotExistAsItStandsIsReadInAnyCase) {
  Put("weld.par", "lower");
  Put("WELD.par", "upper");
  Put("Weld.DAT", "data");
  Put("\xc3\xa4.DAT", "a umlaut");
  struct Case {
    const char* name;
    const char* content;  // or the reason when it cannot be read
    bool read;
  };
  const Case kCases[] = {
      {"weld.par", "lower", true},  // as it stands, though others match in another case
      {"weld.dat", "data", true},
      {"WELD.DAT", "data", true},
      {"weld.PAR", "more than one file has this name in another case: WELD.par, weld.par", false},
      {"\xc3\x84.DAT", "No such file or directory", false},  // ASCII letters only
      {"weld", "No such file or directory", false},
  };
  for (const Case& c : kCases) {
    std::string content;
    std::string err;
    EXPECT_EQ(c.read, files_->Read(c.name, &content, &err)) << c.name;
    EXPECT_EQ(c.content, c.read ? content : err) << c.name;
  }
}

TEST_F(DirectoryFilesTest, CreateEmptiesAndFlushesWhatWasWritten) {
  Put("REPORT1.OUT", "an older and much longer report\r\n");
  const mode_t old_mask = ::umask(027);
  std::string err;
  std::unique_ptr<OutputFile> out = files_->Create("REPORT1.OUT", &err);
  std::unique_ptr<OutputFile> fresh = files_->Create("REPORT2.OUT", &err);
  ::umask(old_mask);
  ASSERT_NE(nullptr, out) << err;
  ASSERT_NE(nullptr, fresh) << err;
  EXPECT_EQ("", Get("REPORT1.OUT"));

  // What was written is on disk after Flush, before Close.
  EXPECT_TRUE(out->Write("HEADER\r\n", &err));
  EXPECT_TRUE(out->Write("", &err));
  EXPECT_TRUE(out->Flush(&err));
  EXPECT_EQ("HEADER\r\n", Get("REPORT1.OUT"));
  EXPECT_TRUE(out->Write("LINE\r\n", &err));
  EXPECT_TRUE(out->Close(&err));
  EXPECT_EQ("HEADER\r\nLINE\r\n", Get("REPORT1.OUT"));
  EXPECT_FALSE(out->Write("late", &err));
  EXPECT_EQ("HEADER\r\nLINE\r\n", Get("REPORT1.OUT"));

  struct stat info {};
  ASSERT_EQ(0, ::stat(Path("REPORT2.OUT").c_str(), &info));
  EXPECT_EQ(0640u, info.st_mode & 0777u);  // 0666 less the umask
}

TEST_F(DirectoryFilesTest, ReadsFilesOfEverySizeAndOnesLargerThanTheirStatus) {
  for (const std::size_t size :
       {std::size_t{1}, std::size_t{4095}, std::size_t{16385}, std::size_t{100001}}) {
    std::string text(size, 'x');
    for (std::size_t i = 0; i < size; i += 97) text[i] = static_cast<char>('a' + i % 26);
    Put("SIZED.DAT", text);
    std::string content = "left over";
    std::string err;
    EXPECT_TRUE(files_->Read("SIZED.DAT", &content, &err)) << size;
    EXPECT_EQ(text, content) << size;
  }
  // A file of the proc file system tells the size 0 and holds more: it is
  // read to its end all the same.
  const std::unique_ptr<Files> proc = NewDirectoryFiles("/proc/self");
  std::string content;
  std::string err;
  ASSERT_TRUE(proc->Read("status", &content, &err)) << err;
  EXPECT_EQ(0u, content.find("Name:"));
  EXPECT_EQ('\n', content.back());
}

TEST_F(DirectoryFilesTest, BufferedPiecesReachTheFileInTheirOrder) {
  // Lines into the first small buffer, then past its full size, then a
  // piece larger than the buffer: the file holds them all, in order, and
  // what waits in the buffer is there after Flush.
  std::string err;
  std::unique_ptr<OutputFile> out = files_->Create("ORDER.OUT", &err);
  ASSERT_NE(nullptr, out) << err;
  std::string expected;
  const auto write = [&](const std::string& piece) {
    EXPECT_TRUE(out->Write(piece, &err)) << err;
    expected += piece;
  };
  for (int line = 0; line < 3000; ++line) {
    write("LINE " + std::to_string(line) + std::string(static_cast<std::size_t>(line % 50), '.') +
          "\r\n");
  }
  write(std::string(40000, 'y'));
  write("LAST\r\n");
  EXPECT_TRUE(out->Flush(&err)) << err;
  EXPECT_EQ(expected, Get("ORDER.OUT"));
  write("AFTER FLUSH\r\n");
  EXPECT_TRUE(out->Close(&err)) << err;
  EXPECT_EQ(expected, Get("ORDER.OUT"));
  EXPECT_FALSE(out->Write("late", &err));
}

TEST_F(DirectoryFilesTest, CreateFailuresNameTheReason) {
  Put("PLAIN", "x");
  ASSERT_EQ(0, ::mkdir(Path("FOLDER").c_str(), 0755));
  ASSERT_EQ(0, ::mkfifo(Path("PIPE").c_str(), 0644));
  std::unique_ptr<Files> under_file = NewDirectoryFiles(Path("PLAIN"));

  struct Case {
    Files* files;
    std::string name;
    const char* reason;
  };
  // Links are never followed: not to a file elsewhere, not when dangling,
  // not to a device.
  Put("ELSEWHERE", "kept");
  ASSERT_EQ(0, ::symlink(Path("ELSEWHERE").c_str(), Path("LINK1.OUT").c_str()));
  ASSERT_EQ(0, ::symlink(Path("NOWHERE").c_str(), Path("LINK2.OUT").c_str()));
  ASSERT_EQ(0, ::symlink("/dev/null", Path("LINK3.OUT").c_str()));
  ASSERT_EQ(0, ::mkfifo(Path("READ.OUT").c_str(), 0644));
  const int reader = ::open(Path("READ.OUT").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const Case kCases[] = {
      {under_file.get(), "X1.OUT", "Not a directory"},
      {files_.get(), "FOLDER", "Is a directory"},
      // A FIFO fails at once rather than waiting for a reader; with one it
      // is refused too, as its writes could wait for ever.
      {files_.get(), "PIPE", "not a regular file"},
      {files_.get(), "READ.OUT", "not a regular file"},
      {files_.get(), "LINK1.OUT", "the name is a symbolic link"},
      {files_.get(), "LINK2.OUT", "the name is a symbolic link"},
      {files_.get(), "LINK3.OUT", "the name is a symbolic link"},
      {files_.get(), std::string("A.OUT\0B", 7), "Invalid argument"},
  };
  for (const Case& c : kCases) {
    std::string err;
    EXPECT_EQ(nullptr, c.files->Create(c.name, &err)) << c.name;
    EXPECT_EQ(c.reason, err) << c.name;
  }
  ::close(reader);
  EXPECT_EQ("kept", Get("ELSEWHERE"));
  EXPECT_FALSE(std::filesystem::exists(Path("NOWHERE")));
  EXPECT_FALSE(std::filesystem::exists(Path("A.OUT")));
}

TEST_F(DirectoryFilesTest, ReadOnlyFolderRefusesCreate) {
  ASSERT_EQ(0, ::chmod(dir_.c_str(), 0555));
  // Root may write in a read-only folder: as root (CI) the files are made
  // in a child that has become the user nobody, for whom the mode holds.
  const ChildRun run = RunInChild([this]() -> std::string {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      return "cannot become nobody";
    }
    if (::access(dir_.c_str(), W_OK) == 0) return "writable";
    std::string err;
    return files_->Create("X1.OUT", &err) == nullptr ? err : "created";
  });
  if (run.out == "cannot become nobody" || run.out == "writable") GTEST_SKIP() << run.out;
  EXPECT_EQ("Permission denied", run.out);
}

TEST_F(DirectoryFilesTest, FileSizeLimitFailsTheWrite) {
  // In a child: the limit and SIGXFSZ ignored (as the console does) hold
  // for the whole process.
  const ChildRun run = RunInChild([this]() -> std::string {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16, 16};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return "no limit";
    std::string err;
    std::unique_ptr<OutputFile> out = files_->Create("BIG1.OUT", &err);
    if (out == nullptr) return err;
    std::string result;
    // The line waits in the buffer; handing it on fails.
    result += out->Write("TAGUCHI METHOD. L8 EXPT\r\n", &err) ? "written " : "refused ";
    result += out->Flush(&err) ? "flushed" : err;
    result += out->Write(std::string(1 << 17, 'x'), &err) ? " written" : " " + err;
    out->Close(&err);
    return result;
  });
  EXPECT_EQ("written File too large File too large", run.out);
  EXPECT_EQ(16u, Get("BIG1.OUT").size());
}

}  // namespace

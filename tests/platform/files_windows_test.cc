// Tests of the files of a directory on Windows (platform/files_windows.cc)
// on real files in a scratch folder: the names that are refused, UTF-8
// names, and bytes that reach the disk as they were written.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/real_platform.h"
#include "session/program_variant.h"
#include "tests/support/fake_platform.h"
#include "tests/support/real_session.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

std::string RawContent(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST(WindowsFilesTest, NamesThatLeadOutOfTheFolderAreNotPlain) {
  const auto files = NewDirectoryFiles(".");
  const struct {
    const char* name;
    bool plain;
  } kCases[] = {
      {"SAMPLA.PAR", true},
      {"\xc3\x84RGER\xe2\x82\xac.PAR", true},
      {"CONSOLE.PAR", true},  // only the device names themselves
      {"COM10", true},
      {"NULL.DAT", true},
      {"A\\B.PAR", false},
      {"A/B.PAR", false},
      {"C:SAMPLA.PAR", false},       // the current folder of drive C
      {"SAMPLA.PAR:HIDDEN", false},  // a stream of the file
      {"CON", false},
      {"con.par", false},  // any case, any extension
      {"NUL", false},
      {"PRN.OUT", false},
      {"AUX", false},
      {"COM1", false},
      {"com9.dat", false},
      {"LPT1.OUT", false},
      {"NUL .PAR", false},  // blanks before the extension are dropped
      {"CONIN$", false},
      {"COM\xc2\xb9", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.plain, files->IsPlainName(c.name)) << c.name;
}

TEST(WindowsFilesTest, ReportLinesReachTheDiskAsWritten) {
  const ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const auto files = NewDirectoryFiles(folder.path());
  std::string err;
  auto out = files->Create("SAMPLAL1.OUT", &err);
  ASSERT_NE(nullptr, out) << err;
  // No text-mode translation: CR LF stays CR LF, a lone LF stays alone.
  const std::string lines = "FIRST\r\nSECOND\r\n\nLAST";
  EXPECT_TRUE(out->Write(lines, &err)) << err;
  EXPECT_TRUE(out->Close(&err)) << err;
  EXPECT_EQ(lines, RawContent(fs::path(folder.path()) / "SAMPLAL1.OUT"));
  // Read by another (a file read is an input, which its reader never empties).
  std::string back;
  ASSERT_TRUE(NewDirectoryFiles(folder.path())->Read("SAMPLAL1.OUT", &back, &err)) << err;
  EXPECT_EQ(lines, back);
  // Created again, the file is emptied first.
  out = files->Create("SAMPLAL1.OUT", &err);
  ASSERT_NE(nullptr, out) << err;
  EXPECT_TRUE(out->Write("X\r\n", &err));
  EXPECT_TRUE(out->Close(&err));
  EXPECT_EQ("X\r\n", RawContent(fs::path(folder.path()) / "SAMPLAL1.OUT"));
}

// A set of files is held while it is open: another's set that takes one of
// them fails as a whole and changes nothing; what was written reads back
// through the file itself; an input file is never emptied by another name.
TEST(WindowsFilesTest, SetsAreHeldAllOrNothingAndNeverAnInput) {
  const ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const auto first = NewDirectoryFiles(folder.path());
  const auto second = NewDirectoryFiles(folder.path());
  std::vector<std::unique_ptr<OutputFile>> files;
  std::size_t failed = 0;
  std::string err;
  ASSERT_TRUE(first->CreateAll({"R1.OUT", "R2.OUT"}, &files, &failed, &err)) << err;
  ASSERT_EQ(2u, files.size());
  EXPECT_TRUE(files[1]->Write("FIRST\r\n", &err));
  EXPECT_TRUE(files[1]->Flush(&err));

  std::vector<std::unique_ptr<OutputFile>> others;
  EXPECT_FALSE(second->CreateAll({"R0.OUT", "R2.OUT"}, &others, &failed, &err));
  EXPECT_EQ(1u, failed);
  EXPECT_EQ("the file is in use by another session", err);
  EXPECT_FALSE(fs::exists(fs::path(folder.path()) / "R0.OUT"));
  EXPECT_EQ("FIRST\r\n", RawContent(fs::path(folder.path()) / "R2.OUT"));

  EXPECT_TRUE(files[1]->Write("SECOND\r\n", &err));
  std::string back;
  ASSERT_TRUE(files[1]->ReadBack(&back, &err)) << err;
  EXPECT_EQ("FIRST\r\nSECOND\r\n", back);
  EXPECT_TRUE(files[1]->Write("THIRD\r\n", &err));
  EXPECT_TRUE(files[1]->Close(&err));
  EXPECT_EQ("FIRST\r\nSECOND\r\nTHIRD\r\n", RawContent(fs::path(folder.path()) / "R2.OUT"));
  EXPECT_NE(nullptr, second->Create("R2.OUT", &err)) << err;

  ASSERT_TRUE(folder.Put("IN.DAT", "1, 2\r\n"));
  std::string content;
  ASSERT_TRUE(first->Read("IN.DAT", &content, &err)) << err;
  std::error_code linked;
  fs::create_hard_link(fs::path(folder.path()) / "IN.DAT", fs::path(folder.path()) / "R4.OUT",
                       linked);
  ASSERT_FALSE(linked) << linked.message();
  EXPECT_EQ(nullptr, first->Create("R4.OUT", &err));
  EXPECT_EQ("the same file as the input file IN.DAT", err);
  EXPECT_EQ("1, 2\r\n", folder.Get("IN.DAT"));
}

TEST(WindowsFilesTest, Utf8NamesAreTheNamesOnDisk) {
  const ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const auto files = NewDirectoryFiles(folder.path());
  const std::string name = "\xc3\x84RGER\xe2\x82\xac.OUT";
  std::string err;
  auto out = files->Create(name, &err);
  ASSERT_NE(nullptr, out) << err;
  EXPECT_TRUE(out->Write("1\r\n", &err));
  EXPECT_TRUE(out->Close(&err));
  const fs::path expected = fs::path(folder.path()) / fs::path(u8"\u00c4RGER\u20ac.OUT");
  EXPECT_TRUE(fs::exists(expected));
  std::string back;
  EXPECT_TRUE(files->Read(name, &back, &err)) << err;
  EXPECT_EQ("1\r\n", back);
}

TEST(WindowsFilesTest, FailuresNameTheReasonInTheWordsOfPosix) {
  const ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  fs::create_directory(fs::path(folder.path()) / "SUB.PAR");
  const auto files = NewDirectoryFiles(folder.path());
  std::string content;
  std::string err;
  EXPECT_FALSE(files->Read("MISSING.PAR", &content, &err));
  EXPECT_EQ("No such file or directory", err);
  EXPECT_FALSE(files->Read("SUB.PAR", &content, &err));
  EXPECT_EQ("Is a directory", err);
  EXPECT_EQ(nullptr, files->Create("SUB.PAR", &err));
  EXPECT_EQ("Is a directory", err);
  // A device is never opened, to read or to write.
  EXPECT_FALSE(files->Read("NUL", &content, &err));
  EXPECT_EQ("not a regular file", err);
  EXPECT_EQ(nullptr, files->Create("CON.OUT", &err));
  EXPECT_EQ("not a regular file", err);
  // A name cut short at a NUL would be another file: refused both ways.
  ASSERT_TRUE(folder.Put("AB", "kept\n"));
  EXPECT_FALSE(files->Read(std::string("AB\0C", 4), &content, &err));
  EXPECT_EQ("Invalid argument", err);
  EXPECT_EQ(nullptr, files->Create(std::string("AB\0C", 4), &err));
  EXPECT_EQ("Invalid argument", err);
  EXPECT_EQ("kept\n", folder.Get("AB"));
  // An input file larger than 64 MiB is refused unread.
  fs::resize_file(fs::path(folder.path()) / "AB", (std::uintmax_t{64} << 20) + 1);
  EXPECT_FALSE(files->Read("AB", &content, &err));
  EXPECT_EQ("larger than 64 MiB", err);
  EXPECT_TRUE(content.empty());
}

}  // namespace

namespace {

// In a whole session, each such name is refused and asked for again, at
// the parameter-file and at the data-file question, and no device is touched.
TEST(WindowsFilesTest, SessionRefusesDeviceAndDriveNames) {
  const std::string par = ReadSourceFile("samples/SAMPLA.PAR");
  const struct {
    std::map<std::string, std::string> inputs;
    std::vector<std::string> answers;
    std::size_t refusals;
  } kCases[] = {
      {{}, {"0", "CON", "NUL.PAR", "com1", "A:B"}, 4},
      {{{"SAMPLA.PAR", par}}, {"0", "", "CON", "nul", "A:B", "SAMPLA.DAT:S"}, 4},
  };
  for (const auto& c : kCases) {
    const RealSession run = RunRealSession(kKestrel, {2001, 3, 15, 14, 5, 30}, c.inputs, c.answers);
    EXPECT_EQ(2, run.status) << run.console;
    std::size_t refusals = 0;
    for (std::size_t at = 0;
         (at = run.console.find("\n ONLY FILES IN THE CURRENT DIRECTORY CAN BE USED \n", at)) !=
         std::string::npos;
         ++at) {
      ++refusals;
    }
    EXPECT_EQ(c.refusals, refusals) << run.console;
    EXPECT_EQ(c.inputs.size(), run.files.size()) << run.console;
  }
}

}  // namespace

namespace {

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) {
    ++count;
  }
  return count;
}

// The answers' limits hold on Windows as on POSIX: an overlong answer line
// is refused unkept, a name with a control character is asked for again,
// and the error line also reaches standard error when it is another file.
TEST(WindowsFilesTest, SessionRefusesOverlongAnswersAndControlCharacters) {
  const RealSession run = RunRealSession(kKestrel, {2001, 3, 15, 14, 5, 30}, {},
                                         {std::string(70000, '1'), "0",
                                          "A\x01"
                                          "B",
                                          "MISSING"});
  EXPECT_EQ(2, run.status) << run.console.substr(0, 2000);
  EXPECT_EQ(1u, Count(run.console, "?REDO FROM START"));
  EXPECT_EQ(std::string::npos, run.console.find(std::string(1000, '1')));
  EXPECT_EQ(1u, Count(run.console, " A FILE NAME CANNOT HOLD CONTROL CHARACTERS "));
  EXPECT_EQ("END OF INPUT: THE ANSWER TO THE LAST QUESTION IS MISSING\n", run.errors);
  EXPECT_TRUE(run.files.empty());
}

}  // namespace

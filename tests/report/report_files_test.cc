// Tests of the report files: creation and header, failures to create and
// to write, showing files on the console, the closing list.
#include "report/report_files.h"
#include "report/report_show.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/fake_platform.h"
#include "tests/support/option_session.h"

namespace {

// Heading line for the values that SetUp and the fake clock supply: the kSnRatio choice gives "S /
// N RATIO", DATESTR gives the date, 14:05 comes from the clock without its seconds, and the prefix
// stands between the slashes. It carries no line end because the files expect CR LF and the
// console LF.
const char kHeader[] =
    "TAGUCHI METHOD. L8 EXPT .. DYN. S / N RATIO ..QUIL..03-15-01 14:05  //SAMPLAL//";

class ReportFilesTest : public testing::Test {
 protected:
  // Replaces only the session and leaves fake_ as it is, so a test may call it again to start over
  // with the same prefix, choice, date and title.
  void SetUp() override {
    s_ = std::make_unique<AnalysisSession>();
    ResetSession(s_.get(), kKestrel);
    s_->REPORTPREFIX = "SAMPLAL";
    s_->SNCHOICE = Analysis::kSnRatio;
    s_->DATESTR = "03-15-01";
    s_->PARTITLE = "PLATING TRIAL";
  }

  std::string File(int n) const { return fake_.files.Get("SAMPLAL" + std::to_string(n) + ".OUT"); }

  // Declared before s_, so it is destroyed after the session that uses it.
  FakePlatform fake_;  // 15 March 2001, 14:05:30
  std::unique_ptr<AnalysisSession> s_;
};

TEST_F(ReportFilesTest, CreatesNineFilesAndHeadsAllButFile8) {
  CreateReportFiles(*s_);
  ASSERT_FALSE(s_->stop.stopped()) << s_->stop.message;
  const std::string block = std::string(kHeader) + "\r\n\r\nPLATING TRIAL\r\n\r\n";
  for (int n = 1; n <= 9; ++n) {
    ASSERT_TRUE(fake_.files.Has("SAMPLAL" + std::to_string(n) + ".OUT")) << n;
    // File 8 must exist yet hold nothing, while the other eight start with the same block.
    EXPECT_EQ(n == 8 ? "" : block, File(n)) << "file " << n;
  }
  // The block appears on the console once, not once for each file headed.
  EXPECT_EQ(std::string(kHeader) + "\n\nPLATING TRIAL\n\n", fake_.console.transcript());

  // The writer of file 8 is already attached, and its first text lands at the very start of the
  // file.
  s_->report[8].Text(" POOLED").End();
  EXPECT_EQ(" POOLED\r\n", File(8));
}

// Hour and minute are passed in as numbers, so the fake clock plays no part here; 9 and 7 must
// come out padded as 09:07.
TEST_F(ReportFilesTest, HeaderNamesTheChoiceTheDateAndTheTime) {
  s_->SNCHOICE = Analysis::kBeta;
  s_->REPORTPREFIX = "XB";
  EXPECT_EQ("TAGUCHI METHOD. L8 EXPT .. DYN. BETA..QUIL..03-15-01 09:07  //XB//",
            ReportHeader(*s_, 9, 7));
}

// The fault sits on file 4, in the middle of the run, so both sides can be checked: files 1 to 3
// must keep their earlier content, and files 5 to 9 must not appear. Finding the fault only after
// emptying files 1 to 3 would fail this test.
TEST_F(ReportFilesTest, AFileThatCannotBeCreatedStopsAndChangesNoFile) {
  struct Case {
    const char* what;
    // Takes the file system as a parameter because each case runs on a FakePlatform of its own,
    // created inside the loop.
    void (*fault)(MemoryFiles& files);
    const char* reason;
  };
  const Case kCases[] = {
      {"cannot be created", [](MemoryFiles& files) { files.FailCreate("SAMPLAL4.OUT"); },
       "Permission denied"},
      {"held by another session", [](MemoryFiles& files) { files.HoldElsewhere("SAMPLAL4.OUT"); },
       "the file is in use by another session"},
      {"the data file by another name",
       [](MemoryFiles& files) {
         files.Put("SAMPLA.DAT", "1, 2\r\n");
         std::string content;
         std::string err;
         ASSERT_TRUE(files.Read("SAMPLA.DAT", &content, &err));
         files.Link("SAMPLAL4.OUT", "SAMPLA.DAT");
       },
       "the same file as the input file SAMPLA.DAT"},
  };
  for (const Case& c : kCases) {
    FakePlatform fake;
    SetUp();  // a session of its own
    // An earlier session's files 1 to 3; files 5 to 9 do not exist.
    for (int n = 1; n <= 3; ++n) fake.files.Put("SAMPLAL" + std::to_string(n) + ".OUT", "EARLIER");
    c.fault(fake.files);
    CreateReportFiles(*s_);
    EXPECT_EQ(kExitError, s_->stop.status) << c.what;
    EXPECT_EQ(std::string("SAMPLAL4.OUT: cannot create: ") + c.reason, s_->stop.message);
    for (int n = 1; n <= 3; ++n) {
      EXPECT_EQ("EARLIER", fake.files.Get("SAMPLAL" + std::to_string(n) + ".OUT")) << c.what;
    }
    for (int n = 5; n <= 9; ++n) {
      EXPECT_FALSE(fake.files.Has("SAMPLAL" + std::to_string(n) + ".OUT")) << c.what;
    }
    // The heading must not reach the console when the files cannot be made.
    EXPECT_EQ("", fake.console.transcript()) << c.what;
    // Closing after a failed creation must leave the error status standing. It also happens while
    // this pass's FakePlatform still exists, since s_ outlives it.
    CloseReportFiles(*s_);
    EXPECT_EQ(kExitError, s_->stop.status) << c.what;
  }
}

// The current folder removed while the analysis question waits: no report
// file can be made, which ends the session with the first one's line.
TEST(ReportFilesSessionTest, FolderRemovedWhileAQuestionWaitsEndsTheSessionCannotCreate) {
  int reads = 0;
  const OptionRun run =
      RunWithOptions(kKestrel, {2001, 3, 15, 14, 5, 30}, GoldenInputs("k7_plating_l4_graph"),
                     SplitLines(ReadSourceFile("tests/golden/k7_plating_l4_graph/answers.txt")),
                     {true, true}, [&reads](FakePlatform& fake) {
                       // The fourth answer, the analysis choice: the reports come next.
                       fake.console.OnReadLine([&reads, &fake] {
                         // The counter is raised before the comparison, so the folder disappears
                         // during the fourth read and only then.
                         if (++reads == 4) fake.files.RemoveFolder();
                       });
                     });
  EXPECT_EQ(kExitError, run.status);
  const std::vector<std::string> lines = SplitLines(run.fake->console.transcript());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ("SAMPLAL1.OUT: cannot create: No such file or directory", lines.back());
  EXPECT_EQ(std::vector<std::string>{}, run.fake->files.FreshNames());
}

TEST_F(ReportFilesTest, AWriteFailureStopsWithOneLineAndKeepsWhatWasWritten) {
  // File 9 is headed before file 7, so file 7 stays empty.
  fake_.files.FailWritesAfter("SAMPLAL9.OUT", 20);
  CreateReportFiles(*s_);
  EXPECT_EQ(kExitError, s_->stop.status);
  EXPECT_EQ("SAMPLAL9.OUT: cannot write: No space left on device", s_->stop.message);
  EXPECT_EQ(std::string(kHeader).substr(0, 20), File(9));
  EXPECT_EQ(std::string(kHeader) + "\r\n\r\nPLATING TRIAL\r\n\r\n", File(6));
  EXPECT_EQ("", File(7));
  // Nothing more is written once stopped.
  s_->report[1].Text("MORE").End();
  EXPECT_EQ(std::string::npos, File(1).find("MORE"));
}

// Items end at a line end or at a comma outside quotes. Leading blanks go, trailing ones stay, and
// text after a closing quote is dropped: "Q, R" S gives Q, R. The last item is then left out,
// blank or not, so A, B and a blank line show A and B, while A and an unended B show only A. A
// final line end does not start another item.
TEST(ShownItemsTest, ItemsAreLinesWithoutLeadingBlanksAndTheLastIsLeftOut) {
  struct Case {
    const char* content;
    std::vector<std::string_view> shown;
  };
  const Case kCases[] = {
      {"", {}},
      {"ONLY\r\n", {}},
      {"A\r\nB\r\n \r\n", {"A", "B"}},
      {"   |--|  \r\n\r\n", {"|--|  "}},
      {"\r\n\r\nX\r\n\r\n", {"", "", "X"}},
      {"A, B\r\n\r\n", {"A", "B"}},
      {"\"Q, R\" S\r\nT\r\n\r\n", {"Q, R", "T"}},
      {"A\r\nB", {"A"}},
      {"A\nB\n\n", {"A", "B"}},
      // Long runs of blanks and tabs, long items, bytes above 0x7F beside a
      // comma.
      {" \t        \t   |  1   2.5  |\r\n\r\n", {"|  1   2.5  |"}},
      {"ABCDEFG,HIJKLMNOPQ\r\nR\r\n\r\n", {"ABCDEFG", "HIJKLMNOPQ", "R"}},
      {"ABCDEFGH,\t \t \t \t \t X\r\n\r\n", {"ABCDEFGH", "X"}},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3,\xA0 \x80\r\n\r\n",
       {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3", "\xA0 \x80"}},
      {"                \r\n        X\r\n\r\n", {"", "X"}},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.shown, ShownItems(c.content)) << c.content;

  std::string many;
  // The 1001 lines give 1001 items; leaving out the last one makes 1000, ending with L1000.
  for (int i = 1; i <= 1001; ++i) many += "L" + std::to_string(i) + "\r\n";
  const std::vector<std::string_view> shown = ShownItems(many);
  ASSERT_EQ(1000u, shown.size());
  EXPECT_EQ("L1000", shown.back());
}

TEST_F(ReportFilesTest, ShowsFilesOneToSixAndNineAndLeavesSevenAndEightOpen) {
  CreateReportFiles(*s_);
  for (int n = 1; n <= 9; ++n) {
    s_->report[n].Text("    | FILE " + std::to_string(n)).End();
    // Adds an empty line to serve as the last item, which is not shown. Without it the FILE line
    // itself would be missing from the console.
    s_->report[n].End();
  }
  // A file that takes the place of file 3 is not what is shown: the
  // session shows what it wrote.
  fake_.files.Put("SAMPLAL3.OUT", "    | ANOTHER FILE\r\n\r\n");
  // Creating the files has already put the heading on the console, so only what follows this point
  // is compared.
  const std::size_t before = fake_.console.transcript().size();
  ShowReportFiles(*s_);
  ASSERT_FALSE(s_->stop.stopped()) << s_->stop.message;

  std::string expected;
  for (const int n : {1, 2, 3, 4, 5, 6, 9}) {
    expected += std::string(kHeader) + "\n\nPLATING TRIAL\n\n| FILE " + std::to_string(n) + "\n";
  }
  EXPECT_EQ(expected, fake_.console.transcript().substr(before));
  // One entry for each of the seven files shown: 0 for file 1, then 5 for each later one.
  EXPECT_EQ((std::vector<int>{0, 5, 5, 5, 5, 5, 5}), fake_.console.pauses());

  s_->report[7].Text("STILL OPEN").End();
  s_->report[8].Text("STILL OPEN").End();
  EXPECT_FALSE(s_->stop.stopped());
  EXPECT_NE(std::string::npos, File(7).find("STILL OPEN\r\n"));
  // A closed file takes nothing more; writing to it is an error, not a loss.
  s_->report[2].Text("TOO LATE").End();
  EXPECT_EQ(kExitError, s_->stop.status);
  EXPECT_EQ("SAMPLAL2.OUT: cannot write: the file is already closed", s_->stop.message);
}

// Names start at column 25, and the caret belongs under the last letter of the prefix. For XB that
// takes 24 + 1 = 25 blanks, for SAMPLAL 24 + 6 = 30.
TEST_F(ReportFilesTest, ListNamesEveryFileButEightWithTheCaretUnderTheLetter) {
  s_->REPORTPREFIX = "XB";
  s_->SNCHOICE = Analysis::kBeta;
  ListReportFiles(*s_);
  std::vector<std::string> lines = SplitLines(fake_.console.transcript());
  ASSERT_EQ(20u, lines.size());
  const std::string column25(24, ' ');
  const std::vector<std::string> head = {" ",
                                         " YOUR OUTPUT FILES ARE :- ",
                                         column25 + "XB1.OUT",
                                         column25 + "XB2.OUT",
                                         column25 + "XB3.OUT",
                                         column25 + "XB4.OUT",
                                         column25 + "XB5.OUT",
                                         column25 + "XB6.OUT",
                                         column25 + "XB7.OUT",
                                         column25 + "XB9.OUT",
                                         "",
                                         std::string(25, ' ') + "^",
                                         std::string(25, ' ') + "B FOR BETA THE SLOPE",
                                         " "};
  EXPECT_EQ(head, std::vector<std::string>(lines.begin(), lines.begin() + 14));
  // From here on only the fixed wording of the contact lines is checked, not the details that
  // follow it.
  EXPECT_EQ(0u, lines[14].find("       Contact    "));
  EXPECT_TRUE(lines[14].ends_with("    in case of difficulty"));
  EXPECT_EQ(0u, lines[15].find("       e-mail(OFF) ==> "));
  EXPECT_EQ(0u, lines[16].find("       FAX   (OFF) ==> "));
  EXPECT_EQ(0u, lines[17].find("       Phone (OFF) ==> "));
  EXPECT_EQ(0u, lines[18].find("       Phone (RES) ==> "));
  EXPECT_EQ("", lines[19]);

  s_->REPORTPREFIX = "SAMPLAL";
  s_->SNCHOICE = Analysis::kSnRatio;
  ListReportFiles(*s_);
  lines = SplitLines(fake_.console.transcript());
  // The transcript still holds the first list's 20 lines, so the second list begins at index 20,
  // with its caret at 11 and the letter's meaning at 12 within it.
  EXPECT_EQ(std::string(30, ' ') + "^", lines[20 + 11]);
  EXPECT_EQ(std::string(30, ' ') + "L FOR LINEARITY ", lines[20 + 12]);
}

TEST_F(ReportFilesTest, AFailingCloseStopsButEveryFileIsClosed) {
  // As a full disk makes the last flush fail.
  for (int n = 1; n <= 9; ++n) fake_.files.FailClose("SAMPLAL" + std::to_string(n) + ".OUT");
  CreateReportFiles(*s_);
  ASSERT_FALSE(s_->stop.stopped());
  CloseReportFiles(*s_);
  EXPECT_EQ(kExitError, s_->stop.status);
  // All nine closes fail, but the message kept is that of the first.
  EXPECT_EQ("SAMPLAL1.OUT: cannot write: Input/output error", s_->stop.message);
  // A failed close must still clear its entry, and must not keep the later files from being
  // closed.
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(nullptr, s_->report_file[n]) << n;
}

}  // namespace

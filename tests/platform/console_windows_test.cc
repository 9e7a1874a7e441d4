// Tests of the console on the standard streams of Windows
// (platform/console_windows.cc), run under Wine: a stream that cannot be
// read ends the session as a failure, as on POSIX, not as the end of the
// answers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <memory>
#include <string>

#include "platform/real_platform.h"
#include "platform/utf16.h"
#include "tests/support/scratch_folder.h"

namespace {

// The descriptor of |path| opened with |access| (a folder too), or -1.
int OpenDescriptor(const std::string& path, DWORD access, DWORD disposition) {
  std::wstring wide;
  if (!WideFromUtf8(path, &wide)) return -1;
  const HANDLE handle = ::CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, disposition, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  return ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
}

TEST(WindowsConsoleTest, InputThatCannotBeReadIsAFailureNotTheEnd) {
  const ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const int in = OpenDescriptor(folder.path(), GENERIC_READ, OPEN_EXISTING);
  const int out = OpenDescriptor(folder.Path("OUT.TXT"), GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_GE(in, 0);
  ASSERT_GE(out, 0);
  {
    const std::unique_ptr<Console> console = NewStreamConsole(in, out);
    std::string line;
    EXPECT_EQ(InputResult::kEnd, console->ReadLine(&line));
    EXPECT_EQ("standard input: cannot read: Input/output error", console->InputFailure());
  }
  ::_close(in);
  ::_close(out);
}

}  // namespace

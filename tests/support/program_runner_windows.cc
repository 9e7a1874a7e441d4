// Test-only: child processes with a time limit, on Windows.
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/utf16.h"
#include "tests/support/program_runner.h"

namespace {

// Reads the pipe |handle| to its end into |*sink|.
void Drain(HANDLE handle, std::string* sink) {
  char buffer[65536];
  DWORD n = 0;
  // The loop ends when ReadFile fails, as it does on a pipe once the last write handle is closed
  // and the buffered bytes are taken.
  while (::ReadFile(handle, buffer, sizeof buffer, &n, nullptr) != 0 && n > 0) {
    sink->append(buffer, n);
  }
}

}  // namespace

// Feeds the child from a temporary file and collects its two output pipes on threads while this
// thread waits for the process. The last two parameters have no effect here, and peak_kib keeps
// its 0.
ChildRun RunRealProgram(const std::string& binary, const std::string& folder,
                        const std::string& input, int timeout_millis, bool /*as_nobody*/,
                        const std::function<void()>& /*in_child*/) {
  ChildRun run;
  // The answers stand in a file that goes when it is closed: the program
  // sees a plain file that ends, never a console.
  wchar_t temp_folder[MAX_PATH + 1];
  wchar_t temp_name[MAX_PATH + 1];
  if (::GetTempPathW(MAX_PATH + 1, temp_folder) == 0 ||
      ::GetTempFileNameW(temp_folder, L"kha", 0, temp_name) == 0) {
    // A set-up failure leaves status at -1 with timed_out false, which tells it from a run killed
    // at the limit.
    return run;
  }
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  // GetTempFileNameW has already created the file, hence CREATE_ALWAYS. The handle is inheritable
  // through |inherit|, and the file goes once the child's copy is closed too.
  const HANDLE in = ::CreateFileW(temp_name, GENERIC_READ | GENERIC_WRITE, 0, &inherit,
                                  CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (in == INVALID_HANDLE_VALUE) return run;
  // The inherited handle shares its file position with this one, so without the rewind the child
  // would start reading at the end of the input.
  DWORD written = 0;
  ::WriteFile(in, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
  ::SetFilePointer(in, 0, nullptr, FILE_BEGIN);
  HANDLE out_read = nullptr;
  HANDLE out_write = nullptr;
  HANDLE err_read = nullptr;
  HANDLE err_write = nullptr;
  if (::CreatePipe(&out_read, &out_write, &inherit, 0) == 0 ||
      ::CreatePipe(&err_read, &err_write, &inherit, 0) == 0) {
    ::CloseHandle(in);
    return run;
  }
  ::SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);

  std::wstring application;
  std::wstring directory;
  WideFromUtf8(binary, &application);
  WideFromUtf8(folder, &directory);
  // The quotes keep a path with blanks as one argument. CreateProcessW may write to the command
  // line, so it gets the string's own buffer.
  std::wstring command = L"\"" + application + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  PROCESS_INFORMATION process{};
  const auto start = std::chrono::steady_clock::now();
  // Under Wine on a loaded machine the creation of a process now and then
  // fails at once; it is tried again a few times before the run counts as
  // not started.
  BOOL started = FALSE;
  DWORD error = 0;
  for (int attempt = 0; attempt < 3 && started == 0; ++attempt) {
    started = ::CreateProcessW(application.c_str(), command.data(), nullptr, nullptr, TRUE,
                               CREATE_NO_WINDOW, nullptr, directory.c_str(), &startup, &process);
    if (started == 0) error = ::GetLastError();
  }
  ::CloseHandle(in);
  ::CloseHandle(out_write);
  ::CloseHandle(err_write);
  if (started == 0) {
    ::CloseHandle(out_read);
    ::CloseHandle(err_read);
    run.status = 92;
    run.err =
        "the program could not be started (CreateProcess error " + std::to_string(error) + ")";
    return run;
  }
  // Both pipes are read at once, since a child blocked on a full one could never finish. The write
  // ends were closed above; an open copy here would keep Drain from ever seeing the end.
  std::thread out_reader(Drain, out_read, &run.out);
  std::thread err_reader(Drain, err_read, &run.err);
  if (::WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeout_millis)) == WAIT_TIMEOUT) {
    // TerminateProcess only starts the ending, so a second wait follows before the exit code is
    // read.
    run.timed_out = true;
    ::TerminateProcess(process.hProcess, 1);
    ::WaitForSingleObject(process.hProcess, INFINITE);
  }
  // The readers append to |run|, so they must finish before it is returned.
  out_reader.join();
  err_reader.join();
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  // A crash shows as its exception code turned negative: 0xC0000005 gives -1073741819.
  run.status = run.timed_out ? -1 : static_cast<int>(status);
  run.millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start)
                   .count();
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  ::CloseHandle(out_read);
  ::CloseHandle(err_read);
  return run;
}

// CreateProcessW above gets a null environment, so the child inherits this process's variables,
// including those set here.
void SetChildEnvironment(const std::string& name, const std::string& value) {
  std::wstring wide_name;
  std::wstring wide_value;
  WideFromUtf8(name, &wide_name);
  WideFromUtf8(value, &wide_value);
  ::SetEnvironmentVariableW(wide_name.c_str(), wide_value.c_str());
}

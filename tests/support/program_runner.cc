// Test-only: child processes with a time limit.
#include "tests/support/program_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include "tests/support/scratch_folder.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

long long MillisSince(SteadyClock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
}

void WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Collects the child's two output pipes until both end or the time is up,
// then reaps the child (killing it when the time is up).
void Collect(pid_t pid, int out_fd, int err_fd, int timeout_millis, SteadyClock::time_point start,
             ChildRun* run) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&run->out, &run->err};
  int open_pipes = 2;
  while (open_pipes > 0) {
    const long long left = timeout_millis - MillisSince(start);
    if (left <= 0) {
      run->timed_out = true;
      break;
    }
    const int ready = ::poll(fds, 2, static_cast<int>(left));
    if (ready < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  if (run->timed_out) ::kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  run->millis = MillisSince(start);
  run->peak_kib = usage.ru_maxrss;
  if (run->timed_out) {
    run->status = -1;
  } else if (WIFEXITED(status)) {
    run->status = WEXITSTATUS(status);
  } else {
    run->status = 1000 + WTERMSIG(status);
  }
  ::close(out_fd);
  ::close(err_fd);
}

// A copy of |binary| that the user nobody may run, in a folder of its own
// in the temporary folder (the build tree may lie in a folder only its
// owner can enter, such as one made by mktemp -d); the folder goes with the
// object.
class NobodyCopy {
 public:
  explicit NobodyCopy(const std::string& binary) {
    if (binary.empty()) return;
    std::string pattern = TemporaryPattern("kh_nobody_");
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path copy = fs::path(folder_) / fs::path(binary).filename();
    fs::copy_file(binary, copy, error);
    fs::permissions(folder_,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    error);
    if (!error) path_ = copy.string();
  }
  ~NobodyCopy() {
    std::error_code error;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
  }
  NobodyCopy(const NobodyCopy&) = delete;
  NobodyCopy& operator=(const NobodyCopy&) = delete;
  /// The copy's path, or empty when it could not be made.
  const std::string& path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

}  // namespace

ChildRun RunRealProgram(const std::string& binary, const std::string& folder,
                        const std::string& input, int timeout_millis, bool as_nobody,
                        const std::function<void()>& in_child) {
  ChildRun run;
  const bool become_nobody = as_nobody && ::geteuid() == 0;
  const NobodyCopy copy(become_nobody ? binary : std::string());
  const std::string& program = become_nobody ? copy.path() : binary;
  // The answers stand in an unlinked file: the program sees a plain file
  // that ends, never a terminal.
  std::string pattern = TemporaryPattern("kh_answers_");
  const int in_fd = ::mkstemp(pattern.data());
  if (in_fd < 0) return run;
  ::unlink(pattern.c_str());
  WriteAll(in_fd, input);
  ::lseek(in_fd, 0, SEEK_SET);
  int out[2];
  int err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return run;
  const SteadyClock::time_point start = SteadyClock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in_fd, 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::close(in_fd);
    ::close(out[0]);
    ::close(out[1]);
    ::close(err[0]);
    ::close(err[1]);
    if (become_nobody && (program.empty() || ::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 ||
                          ::setuid(65534) != 0)) {
      ::_exit(93);
    }
    if (::chdir(folder.c_str()) != 0) ::_exit(91);
    // A UTF-8 locale, whatever the tests run under, so that the graph is in
    // braille as in the golden sessions.
    ::setenv("LC_ALL", "C.UTF-8", 1);
    if (in_child) in_child();
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(92);
  }
  ::close(in_fd);
  ::close(out[1]);
  ::close(err[1]);
  if (pid < 0) {
    ::close(out[0]);
    ::close(err[0]);
    return run;
  }
  Collect(pid, out[0], err[0], timeout_millis, start, &run);
  return run;
}

void SetChildEnvironment(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 1);
}

ChildRun RunInChild(const std::function<std::string()>& body, int timeout_millis) {
  ChildRun run;
  int out[2];
  int err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return run;
  const SteadyClock::time_point start = SteadyClock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    ::close(err[0]);
    WriteAll(out[1], body());
    // _exit: no test-framework or leak-checker teardown in the copy.
    ::_exit(0);
  }
  ::close(out[1]);
  ::close(err[1]);
  if (pid < 0) {
    ::close(out[0]);
    ::close(err[0]);
    return run;
  }
  Collect(pid, out[0], err[0], timeout_millis, start, &run);
  return run;
}

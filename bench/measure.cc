// Measures a whole KESTREL session on the largest input, as a process,
// against the start of an empty C++ program, run by run.
//
// Usage: measure KESTREL EMPTY [PAIRS]
//   KESTREL  the kestrel binary of a Release build
//   EMPTY    an empty program, made beforehand with
//              printf 'int main(){}\n' > empty.cc && g++ -O2 empty.cc -o empty
//   PAIRS    pairs of runs (default 500)
//
// Works in a temporary folder and removes it: writes the inputs, checks that
// the session runs to its end, then leaves the timing to spawn_pairs (built
// beside this program; see bench/spawn_pairs.cc), which runs the pairs, each
// program a posix_spawn and a wait4 with no shell in between, and prints the
// medians of the wall times, their ratio and both peak memories.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/largest_session.h"

extern char** environ;

namespace {

struct Run {
  int status = -1;  // the exit status, or -1 when the program did not exit
  double wall_ms = 0;
  long peak_kib = 0;
};

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One run of |program| with answers.txt on its input and |output| as its
// standard output.
Run RunOnce(const std::string& program, const char* output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "answers.txt", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string name = program;
  char* argv[] = {name.data(), nullptr};
  Run run;
  const double start = Now();
  pid_t pid = 0;
  const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    std::fprintf(stderr, "measure: %s: %s\n", program.c_str(), std::strerror(error));
    std::exit(1);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  run.wall_ms = Now() - start;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peak_kib = usage.ru_maxrss;
  return run;
}

void Write(const char* name, const std::string& text) { std::ofstream(name) << text; }

std::size_t CountLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::size_t lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

// Checks that the session runs to its end in the current folder, or the
// figures would measure something shorter.
bool CheckSession(const std::string& kestrel) {
  const Run check = RunOnce(kestrel, "console.txt");
  if (check.status != 0 || !std::filesystem::exists("LARGEL9.OUT")) {
    std::fprintf(stderr, "measure: the session ended with status %d; see console.txt in %s\n",
                 check.status, std::filesystem::current_path().c_str());
    return false;
  }
  std::size_t report_lines = 0;
  for (int k = 1; k <= 9; ++k) report_lines += CountLines("LARGEL" + std::to_string(k) + ".OUT");
  std::printf("session: %zu console lines, %zu report lines\n", CountLines("console.txt"),
              report_lines);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s KESTREL EMPTY [PAIRS]\n", argv[0]);
    return 2;
  }
  const std::string kestrel = std::filesystem::absolute(argv[1]);
  const std::string empty = std::filesystem::absolute(argv[2]);
  const std::string pairs = argc == 4 ? argv[3] : "500";
  for (const std::string& program : {kestrel, empty}) {
    if (access(program.c_str(), X_OK) != 0) {
      std::fprintf(stderr, "%s: %s: not an executable file\n", argv[0], program.c_str());
      return 2;
    }
  }
  if (std::atoi(pairs.c_str()) < 1) {
    std::fprintf(stderr, "%s: PAIRS must be a whole number above 0\n", argv[0]);
    return 2;
  }
  std::string scratch = (std::filesystem::temp_directory_path() / "measure.XXXXXX").string();
  if (mkdtemp(scratch.data()) == nullptr) {
    std::perror("measure: mkdtemp");
    return 1;
  }
  std::filesystem::current_path(scratch);
  Write("LARGE.PAR", LargestParameterFile());
  Write("LARGE.DAT", LargestDataFile());
  Write("answers.txt", kLargestSessionAnswers);
  int status = 1;
  if (CheckSession(kestrel)) {
    // The pairs run from spawn_pairs, built beside this program.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    std::string runner = (self.parent_path() / "spawn_pairs").string();
    std::string k = kestrel, e = empty, p = pairs;
    char* args[] = {runner.data(), k.data(), e.data(), p.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawn(&pid, runner.c_str(), nullptr, nullptr, args, environ);
    if (error != 0) {
      std::fprintf(stderr, "measure: %s: %s\n", runner.c_str(), std::strerror(error));
    } else {
      int wait_status = 0;
      while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
      }
      status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 1;
    }
  }
  std::filesystem::current_path("/");
  if (status == 0) std::filesystem::remove_all(scratch);
  return status;
}

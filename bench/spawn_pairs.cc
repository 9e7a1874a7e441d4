// The timed part of bench/measure.cc: pairs of runs of the empty program and
// the session, each a posix_spawn and a wait4, with no shell in between.
//
// Usage: spawn_pairs KESTREL EMPTY PAIRS, in a folder that holds the inputs
// and answers.txt.
//
// The kernel charges a spawned child with the peak resident size of the
// process it was spawned from, so this program uses the C library alone and
// is linked statically: its own peak stays below the empty program's, and
// the figures wait4 reports are the children's own. A larger parent (a
// Python interpreter, or a program with the C++ runtime in it) would hide
// the empty program's peak memory behind its own.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

extern char** environ;

namespace {

struct Run {
  double wall_ms;
  long peak_kib;
};

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One run of |program| with answers.txt on its input and /dev/null as its
// standard output.
Run RunOnce(char* program) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "answers.txt", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  char* argv[] = {program, nullptr};
  const double start = Now();
  pid_t pid = 0;
  const int error = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    std::fprintf(stderr, "spawn_pairs: %s: %s\n", program, std::strerror(error));
    std::exit(1);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  const double wall_ms = Now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "spawn_pairs: %s did not end normally\n", program);
    std::exit(1);
  }
  return {wall_ms, usage.ru_maxrss};
}

int Compare(const void* a, const void* b) {
  const double x = *static_cast<const double*>(a), y = *static_cast<const double*>(b);
  return (x > y) - (x < y);
}

double Median(double* values, int n) {
  std::qsort(values, static_cast<std::size_t>(n), sizeof *values, Compare);
  return n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::atoi(argv[3]) < 1) {
    std::fprintf(stderr, "usage: %s KESTREL EMPTY PAIRS\n", argv[0]);
    return 2;
  }
  char* kestrel = argv[1];
  char* empty = argv[2];
  const int pairs = std::atoi(argv[3]);
  for (int i = 0; i < 20; ++i) {  // warm-up: the page cache and the processor's caches
    RunOnce(empty);
    RunOnce(kestrel);
  }
  // Five series of |pairs| figures: the wall times of both programs, their
  // ratios run by run, and the peak memories of both.
  const auto n = static_cast<std::size_t>(pairs);
  auto* figures = static_cast<double*>(std::calloc(5 * n, sizeof(double)));
  if (figures == nullptr) return 1;
  double* empty_ms = figures;
  double* kestrel_ms = figures + n;
  double* ratios = figures + 2 * n;
  double* empty_kib = figures + 3 * n;
  double* kestrel_kib = figures + 4 * n;
  for (std::size_t i = 0; i < n; ++i) {
    const Run e = RunOnce(empty);
    const Run k = RunOnce(kestrel);
    empty_ms[i] = e.wall_ms;
    kestrel_ms[i] = k.wall_ms;
    ratios[i] = k.wall_ms / e.wall_ms;
    empty_kib[i] = static_cast<double>(e.peak_kib);
    kestrel_kib[i] = static_cast<double>(k.peak_kib);
  }
  const double e = Median(empty_ms, pairs), k = Median(kestrel_ms, pairs);
  const double e_kib = Median(empty_kib, pairs), k_kib = Median(kestrel_kib, pairs);
  std::printf("%d pairs of runs, each a posix_spawn and a wait4\n", pairs);
  std::printf("wall time, median: empty program %.3f ms, session %.3f ms, ratio %.2f\n", e, k,
              k / e);
  std::printf("wall time, median of the pairs' ratios: %.2f\n", Median(ratios, pairs));
  std::printf("peak memory, median: empty program %.0f KiB, session %.0f KiB, ratio %.2f\n",
              e_kib, k_kib, k_kib / e_kib);
  std::printf("peak memory, largest: empty program %.0f KiB, session %.0f KiB\n",
              empty_kib[n - 1], kestrel_kib[n - 1]);
  std::free(figures);
  return 0;
}

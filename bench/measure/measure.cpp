// Runs a command several times and writes one line per run to standard output:
// "<wall seconds> <peak resident bytes> <exit status>".
//
//   bench_measure [--runs N] [--stdout FILE] -- program [arguments...]
//
// The peak memory comes from wait4 of each child, so it is the command's own: a child of a
// large process (Python) would report the parent's resident size, inherited at fork.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

extern char** environ;

namespace {

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

[[noreturn]] void Usage() {
  std::fprintf(stderr, "usage: bench_measure [--runs N] [--stdout FILE] -- program [arguments...]\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 1;
  const char* stdout_name = "/dev/null";
  int first = 1;
  for (; first < argc; ++first) {
    const std::string_view arg = argv[first];
    if (arg == "--") {
      ++first;
      break;
    }
    if (arg == "--runs" && first + 1 < argc) {
      runs = std::atoi(argv[++first]);
    } else if (arg == "--stdout" && first + 1 < argc) {
      stdout_name = argv[++first];
    } else {
      Usage();
    }
  }
  if (first >= argc || runs < 1) Usage();
  for (int run = 0; run < runs; ++run) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdout_name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const double start = Now();
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[first], &actions, nullptr, argv + first, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
      std::fprintf(stderr, "bench_measure: cannot run %s: %s\n", argv[first], std::strerror(error));
      return 2;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) < 0) {
      std::perror("bench_measure: wait4");
      return 2;
    }
    const double seconds = Now() - start;
    const int exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("%.6f %lld %d\n", seconds, static_cast<long long>(usage.ru_maxrss) * 1024, exit_status);
    std::fflush(stdout);
    if (exit_status != 0) return 1;
  }
  return 0;
}

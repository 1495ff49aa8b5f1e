// process_timer: times two commands as whole processes, start-up included, in alternating
// runs, and prints the medians, the median of the run-by-run ratios and the peak resident
// memory. Alternating and pairing keep the ratio meaningful on a machine whose speed drifts.
//
//   process_timer RUNS [--each LISTFILE] -- COMMAND_A ... -- COMMAND_B ...
//
// Standard output of the commands goes to /dev/null. With --each, one run starts the command
// once for every path in LISTFILE (one a line), "{}" in its arguments replaced by the path, and
// the figures are for the whole series. Output, one line:
//   <median seconds A> <median seconds B> <median ratio A/B> <peak KiB A> <peak KiB B>
//   <median CPU seconds A> <median CPU seconds B> <median CPU ratio A/B>
// The CPU seconds (user and system) do not count the waits of a busy machine, so their ratio
// swings less where the times are a few milliseconds.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Command = std::vector<std::string>;

struct Trial {
  double seconds = 0;
  double cpu_seconds = 0;
  long peak_kib = 0;
};

double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }

// Starts one process with standard output on `null_fd` and waits for it; false when it could
// not start or did not exit with 0.
bool RunOnce(const Command& command, int null_fd, Trial& trial) {
  std::vector<char*> argv;
  for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, null_fd, STDOUT_FILENO);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) {
    std::fprintf(stderr, "process_timer: cannot start %s: %s\n", argv[0], std::strerror(started));
    return false;
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  trial.peak_kib = std::max(trial.peak_kib, usage.ru_maxrss);
  trial.cpu_seconds += Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "process_timer: %s did not succeed (status %d)\n", argv[0], status);
    return false;
  }
  return true;
}

Command WithPath(const Command& command, const std::string& path) {
  Command result = command;
  for (auto& word : result) {
    if (word == "{}") word = path;
  }
  return result;
}

bool RunTrial(const Command& command, const std::vector<std::string>& paths, int null_fd,
              Trial& trial) {
  trial = Trial{};
  const auto start = std::chrono::steady_clock::now();
  if (paths.empty()) {
    if (!RunOnce(command, null_fd, trial)) return false;
  } else {
    for (const auto& path : paths) {
      if (!RunOnce(WithPath(command, path), null_fd, trial)) return false;
    }
  }
  trial.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return true;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Usage() {
  std::fprintf(stderr, "usage: process_timer RUNS [--each LISTFILE] -- COMMAND_A ... -- COMMAND_B ...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) return Usage();
  const int runs = std::atoi(argv[1]);
  int i = 2;
  std::vector<std::string> paths;
  if (std::strcmp(argv[i], "--each") == 0) {
    std::ifstream list(argv[i + 1]);
    for (std::string line; std::getline(list, line);) {
      if (!line.empty()) paths.push_back(line);
    }
    i += 2;
  }
  Command commands[2];
  int which = -1;
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0 && which < 1) {
      ++which;
    } else if (which >= 0) {
      commands[which].push_back(argv[i]);
    } else {
      return Usage();
    }
  }
  if (runs < 1 || commands[0].empty() || commands[1].empty()) return Usage();

  const int null_fd = open("/dev/null", O_WRONLY);
  std::vector<double> seconds[2], cpu_seconds[2], ratios, cpu_ratios;
  long peak[2] = {0, 0};
  // One warm-up pair first, then the measured pairs, the order swapped every other pair.
  for (int run = -1; run < runs; ++run) {
    Trial trials[2];
    const int first = run % 2 == 0 ? 0 : 1;
    for (const int c : {first, 1 - first}) {
      if (!RunTrial(commands[c], paths, null_fd, trials[c])) return 1;
    }
    if (run < 0) continue;
    for (int c = 0; c < 2; ++c) {
      seconds[c].push_back(trials[c].seconds);
      cpu_seconds[c].push_back(trials[c].cpu_seconds);
      peak[c] = std::max(peak[c], trials[c].peak_kib);
    }
    ratios.push_back(trials[0].seconds / trials[1].seconds);
    cpu_ratios.push_back(trials[0].cpu_seconds / std::max(trials[1].cpu_seconds, 1e-6));
  }
  std::printf("%.6f %.6f %.3f %ld %ld %.6f %.6f %.3f\n", Median(seconds[0]), Median(seconds[1]),
              Median(ratios), peak[0], peak[1], Median(cpu_seconds[0]), Median(cpu_seconds[1]),
              Median(cpu_ratios));
  return 0;
}

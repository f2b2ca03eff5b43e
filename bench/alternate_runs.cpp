// brontal-alternate-runs: times whole processes, each round running the floor
// and the program one after the other (which goes first alternates), and
// prints min / median / max of each one's wall time and peak memory and of
// the program's ratio to the floor within each round.
//   brontal-alternate-runs LABEL ROUNDS TIME_BUDGET MEMORY_BUDGET_MIB -- FLOOR... -- PROGRAM...
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Run {
  double ms = 0;
  double peakMiB = 0;
};

// The time covers fork, exec and exit as well as the command's own work. argv must end with a null
// pointer, and argv[0] must be a path, since execv does not search PATH. A failed run ends the
// whole benchmark with status 1.
Run RunOnce(const std::vector<char*>& argv) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 gives the usage of this one child, where getrusage(RUSAGE_CHILDREN) would give the
  // largest peak among the children so far.
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s did not run to a clean end (status %d)\n", argv[0], status);
    std::exit(1);
  }
  const auto end = std::chrono::steady_clock::now();
  // ru_maxrss is in KiB on Linux, so 51200 becomes 50 MiB.
  return {std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss / 1024.0};
}

struct Spread {
  double min, median, max;
};

// Sorts its own copy. With an even count the median is the upper middle value, index 2 of 4. v
// must not be empty, which main ensures by running at least one round.
Spread Of(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 8) {
    std::fprintf(stderr, "usage: %s LABEL ROUNDS TIME_BUDGET MEMORY_BUDGET_MIB -- FLOOR... -- PROGRAM...\n", argv[0]);
    return 2;
  }
  const std::string label = argv[1];
  const int rounds = std::max(1, std::atoi(argv[2]));
  const double timeBudget = std::atof(argv[3]);
  const double memoryBudget = std::atof(argv[4]);
  std::vector<char*> floor, program;
  std::vector<char*>* into = nullptr;
  for (int i = 5; i < argc; ++i) {
    if (std::string(argv[i]) == "--") {
      // The first -- opens the floor's command and a later one the program's, so neither command
      // can be given a -- argument of its own.
      into = into == nullptr ? &floor : &program;
      continue;
    }
    if (into) into->push_back(argv[i]);
  }
  if (floor.empty() || program.empty()) return 2;
  // execv needs the closing null; it comes after the emptiness check, which it would otherwise
  // defeat.
  floor.push_back(nullptr);
  program.push_back(nullptr);

  // Warm the page cache and the font cache for both.
  for (int i = 0; i < 3; ++i) {
    RunOnce(floor);
    RunOnce(program);
  }
  std::vector<double> floorMs, programMs, ratios, floorMiB, programMiB, extraMiB;
  for (int round = 0; round < rounds; ++round) {
    Run f, p;
    if (round % 2 == 0) {
      f = RunOnce(floor);
      p = RunOnce(program);
    } else {
      p = RunOnce(program);
      f = RunOnce(floor);
    }
    floorMs.push_back(f.ms);
    programMs.push_back(p.ms);
    // Dividing within the round cancels a slowdown that hits both runs: 150 / 100 ms and 300 / 200
    // ms both give 1.5.
    ratios.push_back(p.ms / f.ms);
    floorMiB.push_back(f.peakMiB);
    programMiB.push_back(p.peakMiB);
    extraMiB.push_back(p.peakMiB - f.peakMiB);
  }
  const Spread ft = Of(floorMs), pt = Of(programMs), r = Of(ratios), fm = Of(floorMiB), pm = Of(programMiB),
               em = Of(extraMiB);
  std::printf("%-10s %d rounds, min / median / max\n", label.c_str(), rounds);
  std::printf("%-10s   floor   %7.1f / %7.1f / %7.1f ms   peak %5.1f / %5.1f / %5.1f MiB\n", label.c_str(), ft.min,
              ft.median, ft.max, fm.min, fm.median, fm.max);
  std::printf("%-10s   program %7.1f / %7.1f / %7.1f ms   peak %5.1f / %5.1f / %5.1f MiB\n", label.c_str(), pt.min,
              pt.median, pt.max, pm.min, pm.median, pm.max);
  // Only the median is held against the budget, and going over changes the printed word, not the
  // exit status.
  std::printf("%-10s   time ratio %.2f / %.2f / %.2f (budget %.2f: %s)\n", label.c_str(), r.min, r.median, r.max,
              timeBudget, r.median <= timeBudget ? "within" : "OVER BUDGET");
  std::printf("%-10s   extra peak memory %.1f / %.1f / %.1f MiB (budget %.0f MiB: %s)\n", label.c_str(), em.min,
              em.median, em.max, memoryBudget, em.median <= memoryBudget ? "within" : "OVER BUDGET");
  return 0;
}

#pragma once
// Small helpers of the benchmarks that time a floor and the program in
// alternating rounds: min / median / max of a series, peak memory of a process.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace brontal::bench {

struct Spread {
  double min = 0, median = 0, max = 0;
};

inline Spread Of(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

// A field of /proc/self/status in KiB (VmRSS, VmHWM); 0 when absent.
inline long StatusKiB(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  return 0;
}

// Starts the peak (VmHWM) afresh at the present resident size; false when the
// kernel does not allow it (the peak then includes what came before).
inline bool ResetPeakMemory() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace brontal::bench

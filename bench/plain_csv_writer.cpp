// brontal-plain-csv: the floor of the CSV export benchmark: the same rows
// from the same file (DIR/players/100.pst) by the plainest writer, stdio in
// 1 MiB pieces and std::to_chars, in the Russian form (';' between fields, ','
// before the decimals). Exact ties of the two-decimal figures round to even
// here (to_chars), where the program rounds them away from zero, so its text
// may differ in such a digit. Prints "ms=<float> peak_kib=<int>" like the probe.
//   brontal-plain-csv DIR OUT
#include <sys/resource.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/bench_rounds.h"

namespace {

std::int32_t Int32(const unsigned char* p) {
  return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                   std::uint32_t{p[3]} << 24);
}

void Number(std::string& out, long long v) {
  char b[24];
  out.append(b, std::to_chars(b, b + sizeof b, v).ptr);
}

void Fixed(std::string& out, double v) {
  char b[64];
  char* end = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 2).ptr;
  for (char* c = b; c < end; ++c)
    if (*c == '.') *c = ',';
  if (b[0] == '-' && std::strcmp(b, "-0,00") == 0) {
    out.append(b + 1, end);
    return;
  }
  out.append(b, end);
}

double Share(long long count, long long battles) {
  return battles == 0 ? 0.0 : static_cast<double>(count) * 100.0 / static_cast<double>(battles);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: brontal-plain-csv DIR OUT\n");
    return 2;
  }
  const long before = brontal::bench::StatusKiB("VmRSS");
  brontal::bench::ResetPeakMemory();
  const auto start = std::chrono::steady_clock::now();
  const std::string in = std::string(argv[1]) + "/players/100.pst";
  std::FILE* src = std::fopen(in.c_str(), "rb");
  std::FILE* dst = std::fopen(argv[2], "wb");
  if (!src || !dst) return 1;
  std::string out =
      "\xEF\xBB\xBFstamp;battles;wins;losses;survived;destroyed;detected;hit_percent;damage;capture_points;"
      "defense_points;total_xp;avg_xp;max_xp;rating_spotted;rating_integrated;rating_battle_wins;"
      "rating_battle_avg_performance;rating_battle_avg_xp;rating_battles;rating_ctf_points;rating_damage_dealt;"
      "rating_dropped_ctf_points;rating_frags;rating_xp;er;win_share;loss_share;draw_share;survival_share\r\n";
  static unsigned char records[136 * 7710];
  const int offsets[] = {0,  4,  8,  12, 16, 20, -24, 28,  32,  36,  40,  44,
                         48, 76, 80, 84, 88, 92, 96,  100, 104, 108, 112, 116};
  for (size_t n; (n = std::fread(records, 136, 7710, src)) > 0;) {
    for (size_t r = 0; r < n; ++r) {
      const unsigned char* p = records + r * 136;
      out.append(reinterpret_cast<const char*>(p + 53), std::min<size_t>(p[52], 21));
      for (const int o : offsets) {
        out += ';';
        Number(out, o < 0 ? p[-o] : Int32(p + o));
      }
      double er = 0;
      std::memcpy(&er, p + 120, 8);
      const long long battles = Int32(p), wins = Int32(p + 4), losses = Int32(p + 8);
      for (const double v : {er, Share(wins, battles), Share(losses, battles), Share(battles - losses - wins, battles),
                             Share(Int32(p + 12), battles)}) {
        out += ';';
        Fixed(out, v);
      }
      out += "\r\n";
    }
    if (out.size() >= (1 << 20)) {
      std::fwrite(out.data(), 1, out.size(), dst);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), dst);
  std::fclose(src);
  if (std::fclose(dst) != 0) return 1;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("ms=%.2f peak_kib=%ld\n", ms, brontal::bench::StatusKiB("VmHWM") - before);
  return 0;
}

#pragma once
// What the world's generation and its play share: the random numbers (the
// same for a seed on every platform) and the per-battle model, which
// generation uses as expectations and play draws from.
#include <cstdint>
#include <string>
#include <string_view>

namespace brontal::statserver::world_model {

// splitmix64: small, fast and the same on every platform (the standard
// distributions are not), so a seed means the same world everywhere.
class Rng {
 public:
  explicit Rng(std::uint64_t state) : state_(state) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  // Inclusive range.
  std::int64_t Range(std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  bool Chance(double p) { return Uniform() < p; }
  // A small count with the given mean (geometric), capped.
  std::int64_t Count(double mean, std::int64_t cap) {
    const double p = 1.0 / (1.0 + mean);
    std::int64_t k = 0;
    while (k < cap && !Chance(p)) ++k;
    return k;
  }

 private:
  std::uint64_t state_;
};

inline std::uint64_t Mix(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  Rng r(a ^ (b * 0xD6E8FEB86659FD93ULL) ^ (c * 0xA0761D6478BD642FULL));
  r.Next();
  return r.Next();
}

inline std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// ---- the per-battle model, shared by generation (as expectations) and play

inline double WinChance(double skill) { return 0.43 + 0.15 * skill; }
inline constexpr double kDrawChance = 0.015;
inline double SurviveChance(double skill, bool won) { return 0.15 + 0.35 * skill + (won ? 0.12 : 0.0); }
inline double FragMean(double skill) { return 0.45 + 1.0 * skill; }
inline double SpotMean(double skill) { return 0.6 + 1.2 * skill; }
inline double DamageMean(double skill, int level) { return (100.0 + 130.0 * level) * (0.5 + 1.3 * skill); }
inline double HitShare(double skill) { return 0.55 + 0.25 * skill; }
inline std::int64_t ShotsMean(int level) { return 7 + level; }
inline constexpr double kCaptureChance = 0.12, kCaptureMean = 50.0;
inline constexpr double kDefenseChance = 0.2, kDefenseMean = 30.0;
inline double BattleXp(double damage, double frags, double spotted, double capture, double defense, bool won) {
  return (damage / 6.0 + frags * 40.0 + spotted * 20.0 + capture / 2.0 + defense / 2.0) * (won ? 1.5 : 1.0) + 20.0;
}

}  // namespace brontal::statserver::world_model

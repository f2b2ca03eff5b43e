/*
 * Builds a synthetic account document in memory in three parts: labelled totals, a block of rating
 * figures, and a vehicle list that takes up the rest of the requested size. Nothing in it is
 * random, so the same size gives the same bytes.
 */
#pragma once
// The account document the extraction benchmarks read.
#include <algorithm>
#include <string>

namespace brontal::bench {

// An account document in the line layout of the statistics service, grown
// to `size` bytes with vehicle entries (Cyrillic names included, as the service has).
inline std::string MakeAccountDocument(size_t size) {
  std::string d = "{\n  \"status\": \"ok\", \n  \"data\": {\n    \"summary\": [\n";
  const char* labels[] = {"Проведено боёв:",
                          "Побед:",
                          "Проигрышей:",
                          "Выжил в битвах:",
                          "Уничтожено:",
                          "Обнаружено:",
                          "Процент попадания:",
                          "Нанесенные повреждения:",
                          "Очки захвата базы:",
                          "Очки защиты базы:",
                          "Суммарный опыт:",
                          "Средний опыт за бой:",
                          "Максимальный опыт за бой:"};
  // One counter runs through both blocks, so no two figures are alike: the 13 labels get 1000 to
  // 1012, the 11 rating keys 1013 to 1023.
  int value = 1000;
  for (const char* label : labels) {
    d += "      {\n        \"label\": \"" + std::string(label) + "\", \n        \"value\": " + std::to_string(value++) +
         "\n      }, \n";
  }
  d += "    ], \n    \"rating\": {\n";
  const char* keys[] = {
      "integrated_rating", "battle_avg_performance", "battle_avg_xp", "battle_wins", "battles", "ctf_points",
      "damage_dealt",      "dropped_ctf_points",     "frags",         "spotted",     "xp"};
  for (const char* key : keys) d += "      \"" + std::string(key) + "\": " + std::to_string(value++) + ", \n";
  d += "    }, \n    \"vehicles\": [\n";
  // An entry is well under 400 bytes, so the margin holds the last one and the closing brackets.
  // Adding on the left also avoids an unsigned wrap for a size below 400.
  for (int i = 0; d.size() + 400 < size; ++i) {
    d += "      {\n        \"name\": \"Tank_" + std::to_string(i) + "\", \n        \"localized_name\": \"Танк номер " +
         std::to_string(i) +
         "\", \n        \"nation\": \"ussr\", \n        \"class\": \"mediumTank\", \n        \"level\": " +
         std::to_string(1 + i % 10) + ", \n        \"battle_count\": " + std::to_string(i % 97) +
         ", \n        \"win_count\": " + std::to_string(i % 51) + "\n      }, \n";
  }
  d += "    ]\n  }\n}\n";
  // Spaces after the closing brace bring the text to exactly size bytes; max keeps a document
  // whose fixed parts are already longer from being cut.
  d.resize(std::max(d.size(), size), ' ');
  return d;
}

}  // namespace brontal::bench

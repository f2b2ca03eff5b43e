#pragma once
// Every text the statistics presentation puts on screen, once (UTF-8).
#include <array>

namespace brontal::texts {

inline constexpr std::array<const char*, 5> kGeneralCaptions = {"Боев:", "Побед:", "Поражений:", "Ничей:", "Выжил:"};
inline constexpr std::array<const char*, 6> kBattleCaptions = {
    "Уничтожено:", "Обнаружено:", "Попадания:", "Нанес. повреждения:", "Очки захвата:", "Очки защиты:"};
inline constexpr std::array<const char*, 4> kExperienceCaptions = {
    "Суммарный опыт:", "Средний опыт\\бой:", "Средний опыт\\период:", "Максимальный опыт\\бой:"};
// The rating label set's fixed captions, lblr_1..lblr_10, lblr11, lblr12.
inline constexpr std::array<const char*, 12> kRatingCaptions = {
    "Общий:",    "% побед:", "Ср. опыт:",   "Побед:",      "Боев:", "Захват:",
    "Поврежд.:", "Защита:",  "Уничтожено:", "Обнаружено:", "Опыт:", "Рейтинг эфф.:"};
inline constexpr const char* kPerBattle = " за бой ]";

// The names of the chart's series.
inline constexpr const char* kErFigure = "РЭ";
inline constexpr const char* kWinShareFigure = "% побед";
inline constexpr const char* kDamageFigure = "Урон за бой";
inline constexpr const char* kXpFigure = "Опыт за бой";
inline constexpr const char* kSurvivalFigure = "% выживания";

}  // namespace brontal::texts

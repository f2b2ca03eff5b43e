#pragma once
// Every text the service layer shows the user (UTF-8), once.
#include <string_view>

namespace brontal::texts {

// What the found-entries list shows when a search found nothing.
inline constexpr std::string_view kNotFoundPlaceholder = "Не найдено!";
inline constexpr const char* kBattleCountUnchanged = "Количество боев не изменилось";
inline constexpr const char* kCannotOpenDocument = "Ошибка открытия файла =\\";
inline constexpr const char* kNewVersionAvailable = "Доступна новая версия программы!\n\r";
inline constexpr const char* kAlreadySaved = " уже есть в базе!";  // after the entry's name
inline constexpr std::string_view kPlayerAdded = "Игрок успешно добавлен!";
inline constexpr std::string_view kPlayerNotAdded = "Игрок НЕ добавлен!";
inline constexpr std::string_view kClanAdded = "Клан успешно добавлен!";
inline constexpr std::string_view kClanNotAdded = "Клан НЕ добавлен!";
// Why a file operation or a number failed, in the standard error box.
inline constexpr const char* kCannotOpenFile = "не удалось открыть файл";
// Before the reason of a failed write of the roster's history.
inline constexpr const char* kRosterHistoryFailed =
    "Состав клана сохранен, но историю его изменений записать не удалось:\n\r";
inline constexpr const char* kDivisionByZeroTier = "Деление на ноль: средний уровень при 0 боев";

}  // namespace brontal::texts

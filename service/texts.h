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

// What the local server's error answer names, in place of guessed reasons.
inline constexpr const char* kCauseLead = "\n\r\n\rПричина: ";
inline constexpr const char* kCauseInvalidApplicationId =
    "игровой API не принял идентификатор приложения (INVALID_APPLICATION_ID).\n\rУкажите свой: "
    "Настройки, «Моя статистика» или brontal-launch --setup";
inline constexpr const char* kCauseApplicationBlocked =
    "игровой API заблокировал этот идентификатор приложения (APPLICATION_IS_BLOCKED).";
inline constexpr const char* kCauseRateLimited = "превышен лимит запросов к игровому API: повторите через минуту.";
inline constexpr const char* kCauseAccountNotFound = "игрок не найден или скрыл свою статистику.";
inline constexpr const char* kCauseClanNotFound = "клан не найден.";
inline constexpr const char* kCauseUpstreamUnreachable =
    "локальный сервер статистики не может связаться с игровым API (нет сети или API недоступен).";
// Followed by the HTTP status and the server's code.
inline constexpr const char* kCauseOtherBefore = "локальный сервер статистики ответил ошибкой ";
// The first line of a failed search's message.
inline constexpr const char* kSearchFailed = "Не удалось выполнить поиск!";

}  // namespace brontal::texts

#pragma once
// Every text the service layer shows the user (UTF-8), once, marked for the
// catalogue in the "service" context and shown through ServiceText.
#include <QtGlobal>
#include <string>
#include <string_view>

#include "platform/translation.h"

namespace brontal::texts {

inline std::string ServiceText(std::string_view text) { return TranslateUtf8(kServiceContext, text.data()); }
inline std::string ServiceText(const char* text, std::initializer_list<std::string_view> args) {
  return TranslateUtf8(kServiceContext, text, args);
}

// What the found-entries list shows when a search found nothing.
inline constexpr std::string_view kNotFoundPlaceholder = QT_TRANSLATE_NOOP("service", "Не найдено!");
inline constexpr const char* kBattleCountUnchanged = QT_TRANSLATE_NOOP("service", "Количество боев не изменилось");
inline constexpr const char* kCannotOpenDocument = QT_TRANSLATE_NOOP("service", "Ошибка открытия файла =\\");
inline constexpr const char* kNewVersionAvailable =
    QT_TRANSLATE_NOOP("service", "Доступна новая версия программы!\n\r");
inline constexpr const char* kAlreadySaved = QT_TRANSLATE_NOOP("service", "%1 уже есть в базе!");  // %1: the entry
inline constexpr std::string_view kPlayerAdded = QT_TRANSLATE_NOOP("service", "Игрок успешно добавлен!");
inline constexpr std::string_view kPlayerNotAdded = QT_TRANSLATE_NOOP("service", "Игрок НЕ добавлен!");
inline constexpr std::string_view kClanAdded = QT_TRANSLATE_NOOP("service", "Клан успешно добавлен!");
inline constexpr std::string_view kClanNotAdded = QT_TRANSLATE_NOOP("service", "Клан НЕ добавлен!");
// Why a file operation or a number failed, in the standard error box.
inline constexpr const char* kCannotOpenFile = QT_TRANSLATE_NOOP("service", "не удалось открыть файл");
// Before the reason of a failed write of the roster's history.
inline constexpr const char* kRosterHistoryFailed =
    QT_TRANSLATE_NOOP("service", "Состав клана сохранен, но историю его изменений записать не удалось:\n\r");
inline constexpr const char* kDivisionByZeroTier =
    QT_TRANSLATE_NOOP("service", "Деление на ноль: средний уровень при 0 боев");

// The roles of clan members: the document's key and the title the roster
// stores (Russian whatever the interface language: the file's format), shown
// translated. Compared in this order; the first equal key wins.
struct RoleName {
  const char* key;
  const char* title;
};
inline constexpr RoleName kRoleNames[] = {
    {"vice_leader", QT_TRANSLATE_NOOP("service", "Заместитель командира")},
    {"private", QT_TRANSLATE_NOOP("service", "Солдат")},
    {"recruiter", QT_TRANSLATE_NOOP("service", "Вербовщик")},
    {"recruit", QT_TRANSLATE_NOOP("service", "Новобранец")},
    {"leader", QT_TRANSLATE_NOOP("service", "Командир")},
    {"diplomat", QT_TRANSLATE_NOOP("service", "Дипломат")},
    {"treasurer", QT_TRANSLATE_NOOP("service", "Казначей")},
    {"commander", QT_TRANSLATE_NOOP("service", "Полевой командир")},
    // Roles of today's clans that the live gateway passes on by name.
    {"personnel_officer", QT_TRANSLATE_NOOP("service", "Офицер штаба")},
    {"intelligence_officer", QT_TRANSLATE_NOOP("service", "Офицер разведки")},
    {"junior_officer", QT_TRANSLATE_NOOP("service", "Младший офицер")},
    {"reservist", QT_TRANSLATE_NOOP("service", "Резервист")},
};

// What the local server's error answer names, in place of guessed reasons.
inline constexpr const char* kCauseLead = QT_TRANSLATE_NOOP("service", "\n\r\n\rПричина: ");
inline constexpr const char* kCauseInvalidApplicationId =
    QT_TRANSLATE_NOOP("service",
                      "игровой API не принял идентификатор приложения (INVALID_APPLICATION_ID).\n\rУкажите свой: "
                      "Настройки, «Моя статистика» или brontal-launch --setup");
inline constexpr const char* kCauseApplicationBlocked =
    QT_TRANSLATE_NOOP("service", "игровой API заблокировал этот идентификатор приложения (APPLICATION_IS_BLOCKED).");
inline constexpr const char* kCauseRateLimited =
    QT_TRANSLATE_NOOP("service", "превышен лимит запросов к игровому API: повторите через минуту.");
inline constexpr const char* kCauseAccountNotFound =
    QT_TRANSLATE_NOOP("service", "игрок не найден или скрыл свою статистику.");
inline constexpr const char* kCauseClanNotFound = QT_TRANSLATE_NOOP("service", "клан не найден.");
inline constexpr const char* kCauseUpstreamUnreachable = QT_TRANSLATE_NOOP(
    "service", "локальный сервер статистики не может связаться с игровым API (нет сети или API недоступен).");
// %1 the HTTP status, %2 the server's code.
inline constexpr const char* kCauseOther =
    QT_TRANSLATE_NOOP("service", "локальный сервер статистики ответил ошибкой %1 (%2)");
// The first line of a failed search's message.
inline constexpr const char* kSearchFailed = QT_TRANSLATE_NOOP("service", "Не удалось выполнить поиск!");

}  // namespace brontal::texts

/*
 * Holds the windows' source strings, most of them Russian, and the functions that look up their
 * translations. A constant is only an untranslated literal that serves as the lookup key;
 * translation happens at each WindowText or WindowTextUtf8 call, so a constant put straight on a
 * widget stays untranslated. Some texts are complete, some are prefixes ending in a space for a
 * value to follow, and some are templates with %1 to %3, filled from an argument list in that
 * order. Editing a literal changes its key, so its catalogue entry must change with it.
 */
#pragma once
// Every text the windows write at run time (UTF-8), once, marked for the
// catalogue in the "windows" context and shown through WindowText. The design
// texts of the controls stand in their control tables (marked there too; the
// control builder translates them).
#include <QString>
#include <QtGlobal>
#include <string>

#include "platform/translation.h"

namespace brontal::texts {

// The context passed here must be the one named in the markers below, or a marked text is not
// found.
inline QString WindowText(const char* text) { return Translate(kWindowsContext, text); }
inline std::string WindowTextUtf8(const char* text) { return TranslateUtf8(kWindowsContext, text); }
// The arguments are views, so their strings must live until the call returns. The result is a
// string of its own and does not depend on them afterwards.
inline std::string WindowTextUtf8(const char* text, std::initializer_list<std::string_view> args) {
  return TranslateUtf8(kWindowsContext, text, args);
}
// A template filled as a QString (arguments in UTF-8).
inline QString WindowText(const char* text, std::initializer_list<std::string_view> args) {
  // Filling happens in UTF-8 and the result is converted once, so both forms share one
  // substitution.
  return QString::fromStdString(WindowTextUtf8(text, args));
}

inline constexpr const char* kProgramTitle = QT_TRANSLATE_NOOP("windows", "Бронтал");
inline constexpr const char* kSettingsTitle = QT_TRANSLATE_NOOP("windows", "Бронтал  |  Настройки");
inline constexpr const char* kAboutTitle = QT_TRANSLATE_NOOP("windows", "Бронтал | О программе");
// Differs from kPlayerTitlePrefix only in the spaces round the bar, yet is a separate catalogue
// key, so each needs its own translation.
inline constexpr const char* kPlayerDesignTitle = QT_TRANSLATE_NOOP("windows", "Бронтал | Игрок: ");
inline constexpr const char* kPlayerTitlePrefix = QT_TRANSLATE_NOOP("windows", "Бронтал  |  Игрок: ");
inline constexpr const char* kClanTitlePrefix = QT_TRANSLATE_NOOP("windows", "Бронтал  |  Клан: ");

// The version stands here and again in kAboutText; a new version must be written in both.
inline constexpr const char* kVersionLabel = QT_TRANSLATE_NOOP("windows", "ver. 1.2");
inline constexpr const char* kAboutText =
    QT_TRANSLATE_NOOP("windows", "Версия программы: Бронтал 1.2 [24.03.2013]\n\rАвтор программы: Brontal_dev");

// What the error box says for a failure that is none of the program's own.
inline constexpr const char* kUnexpectedError =
    QT_TRANSLATE_NOOP("windows", "Непредвиденная ошибка: действие прервано, программа продолжает работу.");

inline constexpr const char* kNoPlayer =
    QT_TRANSLATE_NOOP("windows", "Не введен ник игрока!\r\nВвести ник игрока можно в настройках.");
inline constexpr const char* kNoClan = QT_TRANSLATE_NOOP(
    "windows", "Не введено название клана или введено не верно!\r\nВвести название клана можно в настройках");
// Has no placeholder, unlike kClanLoadFailed, so it needs no argument list.
inline constexpr const char* kRefreshFailed = QT_TRANSLATE_NOOP(
    "windows",
    "Не удалось обновить статистику!\n\r\n\rВозможные причины:\n\r1. Нет подключения к интернету\n\r2. Не правильно "
    "указан URL игрока\n\r3. Нет доступа к сайту WOT");
// %1: the site's address.
inline constexpr const char* kClanLoadFailed = QT_TRANSLATE_NOOP(
    "windows",
    "Не удалось загрузить состав клана!\n\rВозможные причины:\n\r\n\r1. Недоступен сайт %1\n\r2. Нет соединения с "
    "интернетом\n\r3. Не отвечает локальный сервер статистики");
// %1: the player's name.
inline constexpr const char* kPlayerRefreshed =
    QT_TRANSLATE_NOOP("windows", "Статистика игрока %1 обновлена и сохраненна!");
// %1 of %2 members refreshed, %3 the clan.
inline constexpr const char* kClanRefreshed =
    QT_TRANSLATE_NOOP("windows", "Статистика %1\\%2 игроков клана %3\n\rобновлена и сохраненна!");
// A refresh of all members stopped by Escape: %1 of %2 members done, %3 the clan.
inline constexpr const char* kClanRefreshStopped =
    QT_TRANSLATE_NOOP("windows", "Обновление остановлено: %1 из %2 игроков клана %3");

inline std::string ClanLoadFailed(const std::string& siteAddress) {
  return WindowTextUtf8(kClanLoadFailed, {siteAddress});
}
inline std::string PlayerRefreshed(const std::string& nameUtf8) { return WindowTextUtf8(kPlayerRefreshed, {nameUtf8}); }
// The argument order fixes the placeholders: 38 updated of 40 members gives 38\40, since the
// doubled backslash in the literal is a single one. The to_string results are temporaries that
// last until the whole return expression is done, long enough for the views made from them.
inline std::string ClanRefreshed(int updated, int members, const std::string& clanUtf8) {
  return WindowTextUtf8(kClanRefreshed, {std::to_string(updated), std::to_string(members), clanUtf8});
}
// Takes its arguments in the same order as ClanRefreshed, so done must come before members: 12 and
// 40 read as 12 of 40.
inline std::string ClanRefreshStopped(int done, int members, const std::string& clanUtf8) {
  return WindowTextUtf8(kClanRefreshStopped, {std::to_string(done), std::to_string(members), clanUtf8});
}

// The clan window.
inline constexpr const char* kMemberCount = QT_TRANSLATE_NOOP("windows", "Игроков: ");
// The trailing space is part of the text; a translation that drops it runs the prefix and the
// value together.
inline constexpr const char* kClanRating = QT_TRANSLATE_NOOP("windows", "РЭ - ");
inline constexpr const char* kRole = QT_TRANSLATE_NOOP("windows", "Должность: ");
// A complete line rather than kRole plus a word, so nothing is appended to it.
inline constexpr const char* kNoRole = QT_TRANSLATE_NOOP("windows", "Должность: Нет данных");
inline constexpr const char* kSearchHint = QT_TRANSLATE_NOOP("windows", "Поиск");

// The chart window.
inline constexpr const char* kChartTitlePrefix = QT_TRANSLATE_NOOP("windows", "Бронтал  |  График: ");
// Names the module's file, so a renamed module needs a new text here and in the catalogue.
inline constexpr const char* kChartModuleMissing =
    QT_TRANSLATE_NOOP("windows", "Не удалось загрузить окно графика (brontal-charts.so).");
inline constexpr const char* kNoSecondSeries = QT_TRANSLATE_NOOP("windows", "нет");
// No snapshot and one snapshot have separate messages: a chart needs at least two, and the second
// message can name the one stamp there is.
inline constexpr const char* kNoSnapshots =
    QT_TRANSLATE_NOOP("windows", "Сохраненных снимков статистики нет: графику нечего показать.");
// %1: the one stamp.
inline constexpr const char* kOneSnapshot =
    QT_TRANSLATE_NOOP("windows", "Сохранен один снимок статистики (%1): для графика нужны хотя бы два.");
inline constexpr const char* kClanRatingSeries = QT_TRANSLATE_NOOP("windows", "РЭ клана");
inline constexpr const char* kMembersSeries = QT_TRANSLATE_NOOP("windows", "Игроков");
// The clan messages count dates, not snapshots: several members' snapshots from one day still make
// one date, too few for a chart.
inline constexpr const char* kNoClanSnapshots =
    QT_TRANSLATE_NOOP("windows", "Ни у одного игрока клана нет снимков статистики с датой: графику нечего показать.");
// %1: the one date.
inline constexpr const char* kOneClanDate = QT_TRANSLATE_NOOP(
    "windows", "Снимки статистики игроков клана есть только за одну дату (%1): для графика нужны хотя бы две.");
inline constexpr const char* kSaveSnapshotsCaption = QT_TRANSLATE_NOOP("windows", "Сохранить снимки статистики");
// A Qt file dialog takes the pattern from the parentheses, so a translation may change the words
// but must keep (*.csv).
inline constexpr const char* kCsvFilter = QT_TRANSLATE_NOOP("windows", "Файлы CSV (*.csv)");
inline constexpr const char* kSaveChartCaption = QT_TRANSLATE_NOOP("windows", "Сохранить график");
inline constexpr const char* kPngFilter = QT_TRANSLATE_NOOP("windows", "Рисунки PNG (*.png)");
inline constexpr const char* kExportFailed = QT_TRANSLATE_NOOP("windows", "Не удалось сохранить файл ");
inline constexpr const char* kSnapshotsSaved = QT_TRANSLATE_NOOP("windows", "Снимки статистики сохранены в файл ");
inline constexpr const char* kChartSaved = QT_TRANSLATE_NOOP("windows", "График сохранен в файл ");
// %1: the number of bytes.
inline constexpr const char* kShortWrite = QT_TRANSLATE_NOOP("windows", "не удалось записать все %1 байт");

// The clan activity window.
inline constexpr const char* kActivityTitlePrefix = QT_TRANSLATE_NOOP("windows", "Бронтал  |  Активность клана: ");
inline constexpr const char* kQuietOnly = QT_TRANSLATE_NOOP("windows", "только неактивные");
// The 30 days are fixed in the wording, not filled in, so a change of the limit has to be made
// here too.
inline constexpr const char* kQuietOnlyHint = QT_TRANSLATE_NOOP("windows", "Только игроки без боев за 30 дней");
inline constexpr const char* kRefreshAllHint =
    QT_TRANSLATE_NOOP("windows", "Обновить и сохранить статистику всех игроков");
inline constexpr const char* kRefreshAllButton = QT_TRANSLATE_NOOP("windows", "Обновить всех");
inline constexpr const char* kSaveCsvButton = QT_TRANSLATE_NOOP("windows", "Сохранить CSV");
inline constexpr const char* kSaveActivityHint = QT_TRANSLATE_NOOP("windows", "Сохранить таблицу игроков в файл CSV");
inline constexpr const char* kSaveActivityCaption = QT_TRANSLATE_NOOP("windows", "Сохранить активность клана");
inline constexpr const char* kActivitySaved = QT_TRANSLATE_NOOP("windows", "Активность клана сохранена в файл ");
inline constexpr const char* kRosterChangesTitle = QT_TRANSLATE_NOOP("windows", "Изменения состава:");
inline constexpr const char* kNoRosterChanges = QT_TRANSLATE_NOOP("windows", "Изменений состава пока не было.");
inline constexpr const char* kMemberJoined = QT_TRANSLATE_NOOP("windows", "вступил: ");
inline constexpr const char* kMemberLeft = QT_TRANSLATE_NOOP("windows", "покинул: ");

// Getting to one's own statistics: the first-start and set-up windows.
inline constexpr const char* kWelcomeText =
    QT_TRANSLATE_NOOP("windows",
                      "Это смоделированный мир: его игроки, кланы и их бои придуманы, чтобы показать программу.\n\n"
                      "Чтобы следить за своей статистикой, нажмите «Моя статистика».");
// kWelcomeText quotes this caption, so the two must agree in each language, or the text names a
// button the user cannot find.
inline constexpr const char* kWelcomeMine = QT_TRANSLATE_NOOP("windows", "Моя статистика");
inline constexpr const char* kSetupTitle = QT_TRANSLATE_NOOP("windows", "Бронтал  |  Моя статистика");
inline constexpr const char* kSetupIntro = QT_TRANSLATE_NOOP(
    "windows", "Своя статистика берется из игрового API вашего региона. Для него нужен идентификатор приложения.");
inline constexpr const char* kSetupRealm = QT_TRANSLATE_NOOP("windows", "Регион:");
inline constexpr const char* kSetupId = QT_TRANSLATE_NOOP("windows", "Идентификатор приложения:");
inline constexpr const char* kSetupWhere = QT_TRANSLATE_NOOP(
    "windows",
    "Идентификатор выдается бесплатно в комнате разработчиков издателя игры: войдите в нее со своей учетной "
    "записью и создайте приложение.");
// The wording lists the other realms, eu, na and asia, so a change to the set of realms means
// rewording it.
inline constexpr const char* kSetupWhereSu = QT_TRANSLATE_NOOP(
    "windows",
    "Для региона su идентификатор выдает комната разработчиков этого кластера (своя, не та, что у eu, na и asia).");
inline constexpr const char* kSetupCheck = QT_TRANSLATE_NOOP("windows", "Проверить");
inline constexpr const char* kSetupSave = QT_TRANSLATE_NOOP("windows", "Сохранить");
inline constexpr const char* kSetupClose = QT_TRANSLATE_NOOP("windows", "Закрыть");
// The ellipsis is one character, not three dots, and belongs to the key; kLoading has it too.
inline constexpr const char* kSetupChecking = QT_TRANSLATE_NOOP("windows", "Проверка…");
inline constexpr const char* kSetupAccepted = QT_TRANSLATE_NOOP("windows", "Идентификатор принят: API отвечает.");
// For an API that answered with an error code; kSetupNoAnswer is for one that gave no answer.
// Keeping them apart tells the user whether the id or the connection is in question.
inline constexpr const char* kSetupRefused =
    QT_TRANSLATE_NOOP("windows", "API не принял идентификатор: ");  // the API's code follows
inline constexpr const char* kSetupNoAnswer =
    QT_TRANSLATE_NOOP("windows", "API не ответил: ");  // the launcher's words follow
inline constexpr const char* kSetupNoId =
    QT_TRANSLATE_NOOP("windows", "Введите идентификатор приложения (латинские буквы и цифры).");
inline constexpr const char* kSetupNoLauncher =
    QT_TRANSLATE_NOOP("windows", "Не найден brontal-launch: проверка невозможна.");

// Long work and waits.
// %1 of %2 members.
inline constexpr const char* kProgress = QT_TRANSLATE_NOOP("windows", "Обновление: %1 из %2");
// Carries no counts, unlike kProgress, so it suits a wait whose length is not known.
inline constexpr const char* kLoading = QT_TRANSLATE_NOOP("windows", "Загрузка…");

}  // namespace brontal::texts

#pragma once
// Every text the windows write at run time (UTF-8), once. The design texts of
// the controls stand in their control tables.
#include <string>

namespace brontal::texts {

inline constexpr const char* kProgramTitle = "Бронтал";
inline constexpr const char* kSettingsTitle = "Бронтал  |  Настройки";
inline constexpr const char* kAboutTitle = "Бронтал | О программе";
inline constexpr const char* kPlayerDesignTitle = "Бронтал | Игрок: ";
inline constexpr const char* kPlayerTitlePrefix = "Бронтал  |  Игрок: ";
inline constexpr const char* kClanTitlePrefix = "Бронтал  |  Клан: ";

inline constexpr const char* kVersionLabel = "ver. 1.2";
inline constexpr const char* kAboutText = "Версия программы: Бронтал 1.2 [24.03.2013]\n\rАвтор программы: Brontal_dev";

inline constexpr const char* kNoPlayer = "Не введен ник игрока!\r\nВвести ник игрока можно в настройках.";
inline constexpr const char* kNoClan =
    "Не введено название клана или введено не верно!\r\nВвести название клана можно в настройках";
inline constexpr const char* kRefreshFailed =
    "Не удалось обновить статистику!\n\r\n\rВозможные причины:\n\r1. Нет подключения к интернету\n\r2. Не правильно "
    "указан URL игрока\n\r3. Нет доступа к сайту WOT";
// The site's address goes in the middle.
inline std::string ClanLoadFailed(const std::string& siteAddress) {
  return "Не удалось загрузить состав клана!\n\rВозможные причины:\n\r\n\r1. Недоступен сайт " + siteAddress +
         "\n\r2. Нет соединения с интернетом\n\r3. Не отвечает локальный сервер статистики";
}
inline std::string PlayerRefreshed(const std::string& nameUtf8) {
  return "Статистика игрока " + nameUtf8 + " обновлена и сохраненна!";
}
inline std::string ClanRefreshed(int updated, int members, const std::string& clanUtf8) {
  return "Статистика " + std::to_string(updated) + "\\" + std::to_string(members) + " игроков клана " + clanUtf8 +
         "\n\rобновлена и сохраненна!";
}
// A refresh of all members stopped by Escape: how many were done.
inline std::string ClanRefreshStopped(int done, int members, const std::string& clanUtf8) {
  return "Обновление остановлено: " + std::to_string(done) + " из " + std::to_string(members) + " игроков клана " +
         clanUtf8;
}

// The clan window.
inline constexpr const char* kMemberCount = "Игроков: ";
inline constexpr const char* kClanRating = "РЭ - ";
inline constexpr const char* kRole = "Должность: ";
inline constexpr const char* kNoRole = "Должность: Нет данных";
inline constexpr const char* kSearchHint = "Поиск";

// The chart window.
inline constexpr const char* kChartTitlePrefix = "Бронтал  |  График: ";
inline constexpr const char* kChartModuleMissing = "Не удалось загрузить окно графика (brontal-charts.so).";
inline constexpr const char* kNoSecondSeries = "нет";
inline constexpr const char* kNoSnapshots = "Сохраненных снимков статистики нет: графику нечего показать.";
// The one stamp goes between the two halves.
inline constexpr const char* kOneSnapshotBefore = "Сохранен один снимок статистики (";
inline constexpr const char* kOneSnapshotAfter = "): для графика нужны хотя бы два.";
inline constexpr const char* kClanRatingSeries = "РЭ клана";
inline constexpr const char* kMembersSeries = "Игроков";
inline constexpr const char* kNoClanSnapshots =
    "Ни у одного игрока клана нет снимков статистики с датой: графику нечего показать.";
// The one date goes between the two halves.
inline constexpr const char* kOneClanDateBefore = "Снимки статистики игроков клана есть только за одну дату (";
inline constexpr const char* kOneClanDateAfter = "): для графика нужны хотя бы две.";
inline constexpr const char* kSaveSnapshotsCaption = "Сохранить снимки статистики";
inline constexpr const char* kCsvFilter = "Файлы CSV (*.csv)";
inline constexpr const char* kSaveChartCaption = "Сохранить график";
inline constexpr const char* kPngFilter = "Рисунки PNG (*.png)";
inline constexpr const char* kExportFailed = "Не удалось сохранить файл ";
inline constexpr const char* kSnapshotsSaved = "Снимки статистики сохранены в файл ";
inline constexpr const char* kChartSaved = "График сохранен в файл ";
// %1: the number of bytes.
inline constexpr const char* kShortWrite = "не удалось записать все %1 байт";

// The clan activity window.
inline constexpr const char* kActivityTitlePrefix = "Бронтал  |  Активность клана: ";
inline constexpr const char* kQuietOnly = "только неактивные";
inline constexpr const char* kQuietOnlyHint = "Только игроки без боев за 30 дней";
inline constexpr const char* kRefreshAllButton = "Обновить всех";
inline constexpr const char* kSaveCsvButton = "Сохранить CSV";
inline constexpr const char* kSaveActivityHint = "Сохранить таблицу игроков в файл CSV";
inline constexpr const char* kSaveActivityCaption = "Сохранить активность клана";
inline constexpr const char* kActivitySaved = "Активность клана сохранена в файл ";
inline constexpr const char* kRosterChangesTitle = "Изменения состава:";
inline constexpr const char* kNoRosterChanges = "Изменений состава пока не было.";
inline constexpr const char* kMemberJoined = "вступил: ";
inline constexpr const char* kMemberLeft = "покинул: ";

// Getting to one's own statistics: the first-start and set-up windows.
inline constexpr const char* kWelcomeText =
    "Это смоделированный мир: его игроки, кланы и их бои придуманы, чтобы показать программу.\n\n"
    "Чтобы следить за своей статистикой, нажмите «Моя статистика».";
inline constexpr const char* kWelcomeMine = "Моя статистика";
inline constexpr const char* kSetupTitle = "Бронтал  |  Моя статистика";
inline constexpr const char* kSetupIntro =
    "Своя статистика берется из игрового API вашего региона. Для него нужен идентификатор приложения.";
inline constexpr const char* kSetupRealm = "Регион:";
inline constexpr const char* kSetupId = "Идентификатор приложения:";
inline constexpr const char* kSetupWhere =
    "Идентификатор выдается бесплатно в комнате разработчиков издателя игры: войдите в нее со своей учетной "
    "записью и создайте приложение.";
inline constexpr const char* kSetupWhereSu =
    "Для региона su идентификатор выдает комната разработчиков этого кластера (своя, не та, что у eu, na и asia).";
inline constexpr const char* kSetupCheck = "Проверить";
inline constexpr const char* kSetupSave = "Сохранить";
inline constexpr const char* kSetupClose = "Закрыть";
inline constexpr const char* kSetupChecking = "Проверка…";
inline constexpr const char* kSetupAccepted = "Идентификатор принят: API отвечает.";
inline constexpr const char* kSetupRefused = "API не принял идентификатор: ";  // the API's code follows
inline constexpr const char* kSetupNoAnswer = "API не ответил: ";              // the launcher's words follow
inline constexpr const char* kSetupNoId = "Введите идентификатор приложения (латинские буквы и цифры).";
inline constexpr const char* kSetupNoLauncher = "Не найден brontal-launch: проверка невозможна.";

// Long work and waits.
// %1 of %2 members.
inline constexpr const char* kProgress = "Обновление: %1 из %2";
inline constexpr const char* kLoading = "Загрузка…";

}  // namespace brontal::texts

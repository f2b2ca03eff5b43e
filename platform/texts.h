#pragma once
// Every text the platform layer shows the user (UTF-8), once, marked for the
// catalogue in the "platform" context and shown through PlatformText.
#include <QtGlobal>
#include <string>

#include "platform/translation.h"

namespace brontal::texts {

inline std::string PlatformText(const char* text) { return TranslateUtf8(kPlatformContext, text); }
inline std::string PlatformText(const char* text, std::initializer_list<std::string_view> args) {
  return TranslateUtf8(kPlatformContext, text, args);
}

// brontal --help: every option on a line of its own, two spaces before it.
inline constexpr const char* kUsage =
    QT_TRANSLATE_NOOP("platform",
                      "Использование: brontal [параметры] [параметры Qt]\n"
                      "Следит за игроком и кланом; хранит свои файлы в текущей папке.\n"
                      "  --help             выводит эту справку и завершается\n"
                      "  --version          выводит версию и завершается\n"
                      "  --raise            выводит на передний план Бронтал, запущенный в текущей папке\n"
                      "                     (код 1, если там он не запущен)\n"
                      "  --setup            показывает только окно настройки своей статистики\n"
                      "  --welcome          после главного меню сообщает, что мир смоделирован\n"
                      "  --language ru|en   язык интерфейса (без параметра: по языку пользователя)\n"
                      "  --message TEXT     показывает TEXT в окне сообщения и завершается\n"
                      "Собственные параметры Qt (-platform NAME, -style NAME, ...) передаются Qt.\n"
                      "brontal-launch запускает программу в ее папке данных вместе с сервером статистики.\n");
inline constexpr const char* kNotANumber = QT_TRANSLATE_NOOP("platform", "\"%1\" не является числом");
inline constexpr const char* kNotAnInteger = QT_TRANSLATE_NOOP("platform", "\"%1\" не является целым числом");
// What a second copy in the same working folder tells its user before it ends.
inline constexpr const char* kAlreadyRunning = QT_TRANSLATE_NOOP("platform", "Программа уже запущена в этой папке!");
// When the lock file cannot be made at all: %1 the folder, %2 why.
inline constexpr const char* kLockFailed = QT_TRANSLATE_NOOP("platform", "Не удалось занять рабочую папку %1\n\r%2");
inline constexpr const char* kLockNoPermission = QT_TRANSLATE_NOOP("platform", "Нет права на запись в эту папку.");
inline constexpr const char* kLockCannotWrite =
    QT_TRANSLATE_NOOP("platform", "Не удалось записать в нее файл блокировки (нет места на диске?).");

// Why a file could not be read or written, in the user's words; the system's
// own text goes to the log only.
inline constexpr const char* kNoSpace = QT_TRANSLATE_NOOP("platform", "нет места на диске");
inline constexpr const char* kQuotaExceeded = QT_TRANSLATE_NOOP("platform", "превышена дисковая квота");
inline constexpr const char* kNoAccess = QT_TRANSLATE_NOOP("platform", "нет доступа");
inline constexpr const char* kReadOnlyDisk = QT_TRANSLATE_NOOP("platform", "диск доступен только для чтения");
inline constexpr const char* kNoSuchFile = QT_TRANSLATE_NOOP("platform", "нет такого файла или папки");
inline constexpr const char* kNotAFolder = QT_TRANSLATE_NOOP("platform", "часть пути не является папкой");
inline constexpr const char* kTooLarge = QT_TRANSLATE_NOOP("platform", "файл слишком велик");
inline constexpr const char* kInputOutput = QT_TRANSLATE_NOOP("platform", "ошибка чтения или записи на диске");
inline constexpr const char* kTooManyLinks = QT_TRANSLATE_NOOP("platform", "слишком много символических ссылок");
inline constexpr const char* kNameTooLong = QT_TRANSLATE_NOOP("platform", "слишком длинное имя");
inline constexpr const char* kTooManyOpen = QT_TRANSLATE_NOOP("platform", "открыто слишком много файлов");
inline constexpr const char* kBusy = QT_TRANSLATE_NOOP("platform", "файл занят");
inline constexpr const char* kExists = QT_TRANSLATE_NOOP("platform", "файл уже существует");
inline constexpr const char* kOtherDisk = QT_TRANSLATE_NOOP("platform", "файл на другом диске");
inline constexpr const char* kNoMemory = QT_TRANSLATE_NOOP("platform", "недостаточно памяти");
inline constexpr const char* kSystemErrorCode = QT_TRANSLATE_NOOP("platform", "системная ошибка %1");
// A file that could not be opened, read or written: %1 its path, %2 why.
inline constexpr const char* kFileAccessFailed = QT_TRANSLATE_NOOP("platform", "Ошибка доступа к файлу \"%1\": %2");
// What stands where the program expects a regular file of its own.
inline constexpr const char* kFolderInPlace = QT_TRANSLATE_NOOP("platform", "на месте файла папка");
inline constexpr const char* kFifoInPlace = QT_TRANSLATE_NOOP("platform", "на месте файла именованный канал");
inline constexpr const char* kDeviceInPlace = QT_TRANSLATE_NOOP("platform", "на месте файла устройство");
inline constexpr const char* kSocketInPlace = QT_TRANSLATE_NOOP("platform", "на месте файла сокет");
inline constexpr const char* kNotARegularFile = QT_TRANSLATE_NOOP("platform", "это не обычный файл");

}  // namespace brontal::texts

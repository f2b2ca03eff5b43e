#pragma once
// Every text the platform layer shows the user (UTF-8), once.
namespace brontal::texts {

inline constexpr const char* kNotANumber = "\" не является числом";
inline constexpr const char* kNotAnInteger = "\" не является целым числом";
// What a second copy in the same working folder tells its user before it ends.
inline constexpr const char* kAlreadyRunning = "Программа уже запущена в этой папке!";
// When the lock file cannot be made at all: the folder goes between the halves.
inline constexpr const char* kLockFailedBefore = "Не удалось занять рабочую папку ";
inline constexpr const char* kLockNoPermission = "Нет права на запись в эту папку.";
inline constexpr const char* kLockCannotWrite = "Не удалось записать в нее файл блокировки (нет места на диске?).";

// Why a file could not be read or written, in the user's words; the system's
// own text goes to the log only.
inline constexpr const char* kNoSpace = "нет места на диске";
inline constexpr const char* kQuotaExceeded = "превышена дисковая квота";
inline constexpr const char* kNoAccess = "нет доступа";
inline constexpr const char* kReadOnlyDisk = "диск доступен только для чтения";
inline constexpr const char* kNoSuchFile = "нет такого файла или папки";
inline constexpr const char* kNotAFolder = "часть пути не является папкой";
inline constexpr const char* kTooLarge = "файл слишком велик";
inline constexpr const char* kInputOutput = "ошибка чтения или записи на диске";
inline constexpr const char* kTooManyLinks = "слишком много символических ссылок";
inline constexpr const char* kNameTooLong = "слишком длинное имя";
inline constexpr const char* kTooManyOpen = "открыто слишком много файлов";
inline constexpr const char* kBusy = "файл занят";
inline constexpr const char* kExists = "файл уже существует";
inline constexpr const char* kOtherDisk = "файл на другом диске";
inline constexpr const char* kNoMemory = "недостаточно памяти";
inline constexpr const char* kSystemErrorCode = "системная ошибка ";
// What stands where the program expects a regular file of its own.
inline constexpr const char* kFolderInPlace = "на месте файла папка";
inline constexpr const char* kFifoInPlace = "на месте файла именованный канал";
inline constexpr const char* kDeviceInPlace = "на месте файла устройство";
inline constexpr const char* kSocketInPlace = "на месте файла сокет";
inline constexpr const char* kNotARegularFile = "это не обычный файл";

}  // namespace brontal::texts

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

}  // namespace brontal::texts

#pragma once
// Every text the local store puts into an error the user sees (UTF-8), once.
namespace brontal::texts {

inline constexpr const char* kIdPrefix = "Идентификатор \"";
inline constexpr const char* kNotAnIdSuffix = "\" не состоит из десятичных цифр";
inline constexpr const char* kPartialRecord = "неполная запись в конце файла";
inline constexpr const char* kNotARegularFile = "на его месте не обычный файл";

}  // namespace brontal::texts

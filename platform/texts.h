#pragma once
// Every text the platform layer shows the user (UTF-8), once.
namespace brontal::texts {

inline constexpr const char* kNotANumber = "\" не является числом";
inline constexpr const char* kNotAnInteger = "\" не является целым числом";
// What a second copy in the same working folder tells its user before it ends.
inline constexpr const char* kAlreadyRunning = "Программа уже запущена в этой папке!";

}  // namespace brontal::texts

#pragma once
// Every text the platform layer puts into an error the user sees (UTF-8), once.
namespace brontal::texts {

inline constexpr const char* kNotANumber = "\" не является числом";
inline constexpr const char* kNotAnInteger = "\" не является целым числом";

}  // namespace brontal::texts

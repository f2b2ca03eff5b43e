#pragma once
// The program's own version title, "Бронтал 1.2 [24.03.2013]" (UTF-8): what the
// new version check compares the forum topic's title with, and what the local
// statistics server publishes there by default.
namespace brontal {

inline constexpr const char* kOwnVersionTitle = "Бронтал 1.2 [24.03.2013]";

}  // namespace brontal

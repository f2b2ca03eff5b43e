#pragma once
// The new version check: the title of the program's forum topic page.
#include <string>
#include <string_view>

#include "platform/program_version.h"
#include "store/text_lines.h"

namespace brontal {

// The bytes after "<title>" (31, or to the line's end) of each of the first
// five lines holding "<title>Бронтал "; empty when nothing was fetched or
// found. update.tmp is deleted whatever happened.
std::string CheckNewVersion();

// The check's two steps on a page already read: the bytes found after the
// title tags of its first five lines, and how the about window shows them
// (UTF-8 holding only characters Windows-1251 has; broken bytes left out or
// "?").
std::string FoundTitle(const TextLines& page);
std::string ShownTitle(std::string_view found);

// What the main window's show handler does with the check: runs it only while
// newVersionShown is false and settings line 7 is "1"; returns the about
// window's text (UTF-8) when a different title was found, and sets
// newVersionShown. Empty when there is nothing to announce.
std::string NewVersionAnnouncement(bool& newVersionShown);

}  // namespace brontal

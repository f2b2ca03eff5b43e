#pragma once
// Opening an address in the user's browser. The windows install
// QDesktopServices::openUrl at start; tests install a recorder. The result of
// the open is ignored by every caller, so none is returned.
#include <functional>
#include <string>

namespace brontal {

using UrlOpener = std::function<void(const std::string& url)>;

void OpenUrl(const std::string& url);
// nullptr restores the default, which does nothing.
UrlOpener SetUrlOpener(UrlOpener opener);  // returns the one it replaces

}  // namespace brontal

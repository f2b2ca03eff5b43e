#include "platform/shell.h"

#include <utility>

namespace brontal {
namespace {

UrlOpener& Opener() {
  static UrlOpener opener;
  return opener;
}

}  // namespace

void OpenUrl(const std::string& url) {
  if (auto& opener = Opener()) opener(url);
}

UrlOpener SetUrlOpener(UrlOpener opener) { return std::exchange(Opener(), std::move(opener)); }

}  // namespace brontal

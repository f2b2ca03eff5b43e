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

void SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }

}  // namespace brontal

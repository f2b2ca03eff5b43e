/*
 * Passes addresses to the opener held in one seam; while it is empty, OpenUrl does nothing.
 */
#include "platform/shell.h"

#include <utility>

#include "platform/seam.h"

namespace brontal {
namespace {

Seam<UrlOpener> openerSeam;

}  // namespace

void OpenUrl(const std::string& url) {
  if (const UrlOpener& open = openerSeam.get()) open(url);
}

UrlOpener SetUrlOpener(UrlOpener opener) { return openerSeam.Exchange(std::move(opener)); }

}  // namespace brontal

/*
 * Sends user messages to the presenter held in one seam, or to standard error while that seam is
 * empty.
 */
#include "platform/message.h"

#include <cstdio>
#include <string>
#include <utility>

#include "platform/seam.h"

namespace brontal {
namespace {

Seam<MessagePresenter> presenterSeam;

}  // namespace

void ShowError(std::string_view text) {
  if (const MessagePresenter& presenter = presenterSeam.get()) {
    presenter(text);
    return;
  }
  // A string_view need not end in a zero byte, so the length is passed.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

MessagePresenter SetMessagePresenter(MessagePresenter presenter) {
  return presenterSeam.Exchange(std::move(presenter));
}

}  // namespace brontal

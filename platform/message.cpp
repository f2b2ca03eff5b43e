#include "platform/message.h"

#include <cstdio>
#include <string>
#include <utility>

namespace brontal {
namespace {

MessagePresenter& Presenter() {
  static MessagePresenter presenter;
  return presenter;
}

}  // namespace

void ShowError(std::string_view text) {
  if (auto& presenter = Presenter()) {
    presenter(text);
    return;
  }
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

MessagePresenter SetMessagePresenter(MessagePresenter presenter) {
  return std::exchange(Presenter(), std::move(presenter));
}

}  // namespace brontal

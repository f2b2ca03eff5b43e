#pragma once
// ShowError: the one way the program tells its user something, failures and
// results alike. The windows install the message window as the presenter at
// start; tests install a recorder. Texts are UTF-8.
#include <functional>
#include <string_view>

namespace brontal {

using MessagePresenter = std::function<void(std::string_view text)>;

// Shows the text and returns when the user has closed the message.
void ShowError(std::string_view text);

// nullptr restores the default presenter (standard error output).
MessagePresenter SetMessagePresenter(MessagePresenter presenter);  // returns the one it replaces

}  // namespace brontal

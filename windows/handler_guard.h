#pragma once
// The seams and the guard every window's handlers run under:
//  - the standard error box, through a replaceable presenter;
//  - RunGuarded / Guarded: the failures that abandon a handler go to that box;
//  - QueueShowHandler: a window's show handler, once it is on screen;
//  - the quit seam: how the program ends (tests record it instead).
#include <QString>
#include <functional>
#include <utility>

class QShowEvent;
class QWidget;

namespace brontal {

// The standard error box. The default presenter is QMessageBox::critical;
// tests install a recorder. nullptr restores the default.
using ErrorBoxPresenter = std::function<void(const QString& text)>;
ErrorBoxPresenter SetErrorBoxPresenter(ErrorBoxPresenter presenter);  // returns the one it replaces
void ShowErrorBox(const QString& text);

// Runs an event handler; a BrontalError (file access, conversion, ...) or any
// other std::exception abandons it and is shown in the standard error box.
void RunGuarded(const std::function<void()>& handler);

// A slot that runs f inside RunGuarded: connect(x, &X::clicked, Guarded([this] { ... })).
template <typename F>
auto Guarded(F f) {
  return [f = std::move(f)](auto&&... args) { RunGuarded([&] { f(args...); }); };
}

// A window's show handler (FormShow) runs for the program's own showing of the
// window, not for spontaneous show events (restoring from minimised). It is
// queued from showEvent so that it runs once the window is on screen (and
// after any download wait in progress); a handler that hides the window again
// then does so cleanly. Guarded.
void QueueShowHandler(QWidget* window, QShowEvent* event, std::function<void()> handler);

// Ending the program (exit button, close boxes). The default quits the
// application's event loop at once; tests install a recorder.
using Quitter = std::function<void()>;
Quitter SetQuitter(Quitter quitter);  // returns the one it replaces
void QuitProgram();

}  // namespace brontal

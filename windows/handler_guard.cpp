#include "windows/handler_guard.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QShowEvent>
#include <cstdio>
#include <exception>
#include <utility>

#include "platform/errors.h"
#include "platform/seam.h"
#include "windows/texts.h"
#include "windows/wait_loop.h"

namespace brontal {
namespace {

Seam<ErrorBoxPresenter> errorBoxSeam;
Seam<Quitter> quitterSeam;

}  // namespace

ErrorBoxPresenter SetErrorBoxPresenter(ErrorBoxPresenter presenter) {
  return errorBoxSeam.Exchange(std::move(presenter));
}

void ShowErrorBox(const QString& text) {
  if (const ErrorBoxPresenter& presenter = errorBoxSeam.get()) {
    presenter(text);
    return;
  }
  QMessageBox::critical(QApplication::activeWindow(), texts::WindowText(texts::kProgramTitle), text);
}

void RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const BrontalError& error) {  // the program's own: its words, in the interface language
    ShowErrorBox(QString::fromUtf8(error.what()));
  } catch (const std::exception& error) {
    // A library's own text (English) goes to the log; the user reads the
    // program's words.
    std::fprintf(stderr, "brontal: %s\n", error.what());
    ShowErrorBox(texts::WindowText(texts::kUnexpectedError));
  }
}

void QueueShowHandler(QWidget* window, QShowEvent* event, std::function<void()> handler) {
  if (event->spontaneous()) return;
  // Never inside another handler's download wait: it runs after that handler.
  RunWhenIdle(window, [handler = std::move(handler)] { RunGuarded(handler); });
}

Quitter SetQuitter(Quitter quitter) { return quitterSeam.Exchange(std::move(quitter)); }

void QuitProgram() {
  if (const Quitter& quitter = quitterSeam.get()) {
    quitter();
    return;
  }
  QCoreApplication::exit(0);
}

}  // namespace brontal

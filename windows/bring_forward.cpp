#include "windows/bring_forward.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace brontal {

QWidget* WindowToBringForward(QWidget* mainMenu) {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (mainMenu->isVisible()) return mainMenu;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->isWindow() && !(window->windowType() == Qt::Popup) &&
        !(window->windowType() == Qt::ToolTip)) {
      return window;
    }
  }
  return mainMenu;
}

void BringForward(QWidget* mainMenu) {
  QWidget* window = WindowToBringForward(mainMenu);
  if (window->isMinimized()) window->showNormal();
  if (!window->isVisible()) window->show();
  window->raise();
  // Straight to the window system: QWidget::activateWindow asks nothing when
  // Qt still takes the window for the active one, which after the focus went
  // elsewhere it may.
  if (QWindow* handle = window->windowHandle()) {
    handle->requestActivate();
  } else {
    window->activateWindow();
  }
}

}  // namespace brontal

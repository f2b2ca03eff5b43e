#include "windows/bring_forward.h"

#include <QApplication>
#include <QWidget>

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
  window->activateWindow();
}

}  // namespace brontal

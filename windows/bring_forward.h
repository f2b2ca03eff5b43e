#pragma once
// A second start of the program brings the running one to the front: the
// window the user was in (a modal one first, else the main menu, else the
// player or clan window the menu made), restored if it was minimised.
class QWidget;

namespace brontal {

// The window that comes forward; mainMenu when nothing is on show.
QWidget* WindowToBringForward(QWidget* mainMenu);
void BringForward(QWidget* mainMenu);

}  // namespace brontal

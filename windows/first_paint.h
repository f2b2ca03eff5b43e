#pragma once
// Work that the first sight of a window does not need: run once, in the turn
// of the message loop right after the window's first paint has been drawn.
#include <QWidget>
#include <functional>

namespace brontal {

void AfterFirstPaint(QWidget* window, std::function<void()> then);

}  // namespace brontal

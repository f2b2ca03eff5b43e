#pragma once
// The font colour a control shows, for tests that check SetFontColour's work:
// the program only sets colours.
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QWidget>

namespace brontal::test {

// A drop-down list, edit or list draws its text in the Text role, any other
// control in WindowText.
inline QColor FontColour(const QWidget* control) {
  if (qobject_cast<const QComboBox*>(control) || qobject_cast<const QLineEdit*>(control) ||
      qobject_cast<const QListWidget*>(control))
    return control->palette().color(QPalette::Text);
  return control->palette().color(QPalette::WindowText);
}

}  // namespace brontal::test

#pragma once
// TForm6, the about window: two lines of text and the link to the program's
// forum topic. Created once at start, shown modeless; the main menu sets its
// text and placement before each showing.
#include <QDialog>
#include <QString>

class QShowEvent;

namespace brontal {

class TForm6 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm6(QWidget* mainMenu);

  // lbl2's text (the main menu's about or announcement text).
  void SetText(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void lbl1Click();
  void lbl3Click();
  void FormShow();
};

}  // namespace brontal

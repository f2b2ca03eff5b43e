#pragma once
// The about window: two lines of text and the link to the program's
// forum topic. Created once at start, shown modeless; the main menu sets its
// text and placement before each showing.
#include <QDialog>
#include <QString>

class QLabel;
class QShowEvent;

namespace brontal {

class ClickablePicture;

struct AboutWindowUi {
  ClickablePicture* img1 = nullptr;  // background
  QLabel* lbl2 = nullptr;            // the text
  ClickablePicture* lbl1 = nullptr;  // "Закрыть"
  ClickablePicture* img2 = nullptr;  // link icon
  ClickablePicture* lbl3 = nullptr;  // link to the forum topic
};

class AboutWindow : public QDialog {
  Q_OBJECT
 public:
  explicit AboutWindow(QWidget* mainMenu);

  // lbl2's text (the main menu's about or announcement text).
  void SetText(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void lbl1Click();
  void lbl3Click();
  void FormShow();

  AboutWindowUi ui_;
};

}  // namespace brontal

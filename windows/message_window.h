#pragma once
// The message window: a small dark dialog that shows one text and
// waits until the user closes it. Created once at start and installed as the
// presenter of ShowError; every message of the program goes through it.
#include <QDialog>
#include <QSize>
#include <QString>
#include <string_view>

class QKeyEvent;
class QLabel;

namespace brontal {

class ClickablePicture;

struct MessageWindowUi {
  ClickablePicture* img1 = nullptr;  // background
  QLabel* lbl2 = nullptr;            // the text
  ClickablePicture* lbl1 = nullptr;  // "Закрыть"
};

// The message text as lbl2 shows it: every "\r\n", "\n\r" or lone CR or LF
// breaks the line once.
QString MessageLines(const QString& text);
// The room the shown text takes in lbl2's font: its widest line, and one
// font height (ascent + descent) per line.
QSize MessageTextSize(const QString& text);

// A message that names a file: `lead` and the path on one line when they fit
// the message's label, else the whole path on lines of its own, broken after
// its slashes; a path too long for the window is shortened in its folders
// ("…") on one line so that the file name stays whole.
QString FilePathMessage(const QString& lead, const QString& path);

class MessageWindow : public QDialog {
  Q_OBJECT
 public:
  // mainMenu: the window the message is centred over (also while it is hidden).
  explicit MessageWindow(QWidget* mainMenu);

  // Sets lbl2's text, shows the window modally and returns when it was closed.
  void ShowMessage(const QString& text);
  // Installs ShowMessage as the presenter of ShowError (texts are UTF-8).
  void InstallAsPresenter();

 protected:
  // Enter closes the window, as Escape does; the closing key's release is
  // kept from the window under it.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void FormCreate();
  void lbl1Click();

  QWidget* mainMenu_;
  MessageWindowUi ui_;
};

}  // namespace brontal

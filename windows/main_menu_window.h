#pragma once
// TForm1, the main menu and the program's main window: buttons to the player
// window, the clan window and out of the program, and icons for the settings
// and about windows. Each showing may run the new version check.
#include <QWidget>
#include <memory>
#include <vector>

class QCloseEvent;
class QDialog;
class QShowEvent;

namespace brontal {

class KeyButton;
class TForm6;

// The unit's flag: a newer version has been announced in this run.
bool& NewVersionShown();

// The about window's text for the about icon (UTF-8).
extern const char* const kAboutText;

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  TForm1();
  ~TForm1() override;

  // The windows that live for the run, made by the program entry after the menu.
  void SetAboutWindow(TForm6* about) { about_ = about; }
  void SetSettingsWindow(QDialog* settings) { settings_ = settings; }

  // The handlers, as the controls call them (tests drive them too).
  void img2Click();
  void img4Click();
  void img5Click();
  void img6Click();
  void img8Click();

  // The player and clan windows made so far (the newest last); earlier ones
  // stay hidden and are not used again.
  const std::vector<std::unique_ptr<QWidget>>& OpenedWindows() const { return opened_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void img1MouseMove();
  void HideButton(const char* name);
  void OpenWindow(std::unique_ptr<QWidget> window);

  KeyButton* playerKey_ = nullptr;  // focused whenever the menu shows
  TForm6* about_ = nullptr;
  QDialog* settings_ = nullptr;
  std::vector<std::unique_ptr<QWidget>> opened_;
};

}  // namespace brontal

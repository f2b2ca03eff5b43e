#pragma once
// The main menu and the program's main window: buttons to the player
// window, the clan window and out of the program, and icons for the settings
// and about windows. Each showing may run the new version check.
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QCloseEvent;
class QDialog;
class QLabel;
class QShowEvent;

namespace brontal {

class KeyButton;
class AboutWindow;
class ClickablePicture;

// The main menu's controls, bottom to top.
struct MainMenuUi {
  ClickablePicture* img1 = nullptr;  // background (its mouse moves restore the bars)
  ClickablePicture* img9 = nullptr;  // exit bar, highlighted
  ClickablePicture* img8 = nullptr;  // clan bar, highlighted
  ClickablePicture* img7 = nullptr;  // player bar, highlighted
  ClickablePicture* img2 = nullptr;  // player bar
  ClickablePicture* img3 = nullptr;  // clan bar
  ClickablePicture* img4 = nullptr;  // exit bar
  QLabel* lblver = nullptr;
  ClickablePicture* img5 = nullptr;  // about
  ClickablePicture* img6 = nullptr;  // settings
};

class MainMenuWindow : public QWidget {
  Q_OBJECT
 public:
  MainMenuWindow();
  ~MainMenuWindow() override;

  // The windows that live for the run, made by the program entry after the
  // menu. The about window is made at its first need by `make` (the entry
  // makes it after the menu's first paint unless the menu needed it sooner).
  void SetAboutWindowMaker(std::function<AboutWindow*()> make) { makeAbout_ = std::move(make); }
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
  void HideButton(ClickablePicture* bar);
  void OpenWindow(std::unique_ptr<QWidget> window);

  KeyButton* playerKey_ = nullptr;  // focused whenever the menu shows
  MainMenuUi ui_;
  AboutWindow* AboutWindowNow();

  AboutWindow* about_ = nullptr;
  std::function<AboutWindow*()> makeAbout_;
  QDialog* settings_ = nullptr;
  std::vector<std::unique_ptr<QWidget>> opened_;
};

}  // namespace brontal

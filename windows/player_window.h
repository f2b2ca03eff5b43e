#pragma once
// The player window: the chosen player's statistics for a period
// between two stored snapshots, on the four tabs, and the refresh from the
// statistics service. The main menu creates a new one at every press of its
// player button; the back button returns to the main menu; the close box ends
// the program.
#include <QWidget>
#include <optional>
#include <string>

#include "service/state.h"
#include "windows/stat_controls.h"
#include "windows/stat_panel.h"

class QCloseEvent;
class QLabel;
class QShowEvent;

namespace brontal {

// The player window's controls; the shared statistics set is in stat.
struct PlayerWindowUi {
  ClickablePicture* img1 = nullptr;  // background
  StatUi stat;
  QLabel* lbl7 = nullptr;
  ClickablePicture* img9 = nullptr;       // back
  ClickablePicture* img5 = nullptr;       // refresh
  ClickablePicture* img_chart = nullptr;  // the chart of the player's snapshots
};

class PlayerWindow : public QWidget {
  Q_OBJECT
 public:
  explicit PlayerWindow(QWidget* mainMenu);

  const PlayerWindowUi& ui() const { return ui_; }
  StatPanel& panel() { return panel_; }

  // The handlers, as the controls call them (tests drive them too).
  void img5Click();
  void cbb1Change();
  void cbb2Change();
  void img9Click();
  // The chart of the player's snapshots, its band on this window's period.
  void imgChartClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void Refresh();
  void SetUpKeyboard();

  QWidget* mainMenu_;
  QWidget* firstKey_ = nullptr;  // the focus at every showing: the first tab's key
  PlayerWindowUi ui_;
  StatPanel panel_;  // set up once the controls exist
};

}  // namespace brontal

#pragma once
// TForm2, the player window: the chosen player's statistics for a period
// between two stored snapshots, on the four tabs, and the refresh from the
// statistics service. The main menu creates a new one at every press of its
// player button; the back button returns to the main menu; the close box ends
// the program.
#include <QWidget>
#include <string>

#include "store/saved_lists.h"

class QCloseEvent;
class QShowEvent;

namespace brontal {

// The program-wide current player entry that FindSavedPlayer fills (all
// empty at start), and the window state taken from it at every opening.
TListRecord& CurrentPlayer();
struct PlayerWindowState {
  std::string playerName;  // Windows-1251
  std::string playerId;
};
PlayerWindowState& PlayerState();

// Settings line 5 looked up in pl_list.lst: the records are read into the
// current player entry one after the other until one's Name equals the line.
void FindSavedPlayer();

class TForm2 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* mainMenu);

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

  QWidget* mainMenu_;
};

}  // namespace brontal

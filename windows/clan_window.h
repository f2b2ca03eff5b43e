#pragma once
// TForm5, the clan window: created anew by the main menu's clan button after a
// successful fetch of the clan document, shown modeless; its back button shows
// mainMenu again and hides the clan window; its close box ends the program.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

class QListWidget;
class QLineEdit;

namespace brontal {

class WorkProgress;

// The window's state, one set for the whole program.
struct ClanWindowState {
  std::string clanName;  // Windows-1251, as saved
  std::string clanId;
  std::string currentMember;  // account id of the member on show
  std::uint8_t memberCount = 0;
};
ClanWindowState& ClanState();

// Picks the member shown at opening when settings line 4 asks for a random
// one: an index in [0, count). The default draws from a generator seeded from
// the clock; nullptr restores it.
using MemberPicker = std::function<int(int count)>;
void SetMemberPicker(MemberPicker picker);

class TForm5 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm5(QWidget* mainMenu);
  ~TForm5() override;

  // The handlers, as the controls call them.
  void lst1Click();
  void lst1DblClick();
  void img4Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void img9Click();
  void txt1Change();
  void txt1Click();
  void img2Click();
  void img3Click();
  void img10Click();
  void FillMemberList();
  void ShowRating();
  QListWidget* list() const;
  QLineEdit* search() const;

  QWidget* mainMenu_;
  WorkProgress* progress_;  // of the member refreshes: refresh-all and the rating's
  int keyRow_ = -1;  // the member list's row when a key went down
};

}  // namespace brontal

#pragma once
// The clan window: created anew by the main menu's clan button after a
// successful fetch of the clan document, shown modeless; its back button shows
// mainMenu again and hides the clan window; its close box ends the program.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "service/state.h"
#include "store/roster.h"
#include "windows/stat_controls.h"
#include "windows/stat_panel.h"

class QLabel;
class QListWidget;
class QLineEdit;

namespace brontal {

class ClanActivityWindow;
class WorkProgress;

// Picks the member shown at opening when settings line 4 asks for a random
// one: an index in [0, count). The default draws from a generator seeded from
// the clock; nullptr restores it.
using MemberPicker = std::function<int(int count)>;
MemberPicker SetMemberPicker(MemberPicker picker);  // returns the one it replaces

// The clan window's controls; the shared statistics set is in stat.
struct ClanWindowUi {
  ClickablePicture* img1 = nullptr;  // background
  QLabel* lblklan_name = nullptr;
  QLabel* lblallpl = nullptr;
  QLabel* lbl_re = nullptr;
  QLineEdit* txt1 = nullptr;                   // member search
  QListWidget* lst1 = nullptr;                 // members
  ClickablePicture* img2 = nullptr;            // previous member
  ClickablePicture* lbl111 = nullptr;          // "Назад"
  ClickablePicture* lbl9 = nullptr;            // "Вперед"
  ClickablePicture* img3 = nullptr;            // next member
  QLabel* lbl7 = nullptr;                      // role
  ClickablePicture* img10 = nullptr;           // profile page
  ClickablePicture* img4 = nullptr;            // refresh all
  ClickablePicture* img9 = nullptr;            // back
  ClickablePicture* img_chart = nullptr;       // the chart of the member on show
  ClickablePicture* img_chart_clan = nullptr;  // the clan rating over time
  ClickablePicture* img_activity = nullptr;    // the clan activity window
  QLabel* lbl8 = nullptr;
  StatUi stat;
};

class ClanWindow : public QWidget {
  Q_OBJECT
 public:
  explicit ClanWindow(QWidget* mainMenu);
  ~ClanWindow() override;

  const ClanWindowUi& ui() const { return ui_; }
  StatPanel& panel() { return panel_; }
  // Whether the search field still shows its hint instead of a typed text.
  bool searchHintShown() const { return searchHintShown_; }

  // The handlers, as the controls call them.
  void lst1Click();
  void lst1DblClick();
  void img4Click();
  // The chart of the member on show (the clan's when none is), and the clan's.
  void imgChartClick();
  void imgChartClanClick();
  // The clan activity window, one per clan window: opened, or brought up.
  void imgActivityClick();
  ClanActivityWindow* activityWindow() const;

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
  void SetUpKeyboard();
  // The roster record of the member named so in the list: the first one of
  // that name, nullptr when none is.
  const TRosterRecord* RosterMember(const QString& name) const;

  QWidget* mainMenu_;
  ClanWindowUi ui_;
  // The roster as last written at opening; clicks and refreshes look members
  // up here instead of in the file.
  std::vector<TRosterRecord> roster_;
  StatPanel panel_;         // set up once the controls exist
  WorkProgress* progress_;  // of the member refreshes: refresh-all and the rating's
  int keyRow_ = -1;         // the member list's row when a key went down
  // The search field still shows its hint (known by this, not by the hint's
  // text, which follows the interface language).
  bool searchHintShown_ = true;
  QPointer<ClanActivityWindow> activity_;
};

}  // namespace brontal

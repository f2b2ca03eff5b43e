#pragma once
// The clan activity window: the whole clan at a glance for its officer. A
// sortable table of every roster member (battles in 7 and 30 days, win share
// and rating change over 30 days, the newest snapshot and the last battle
// seen), the quiet members in red with a filter for them alone, a summary
// line above, and below the roster's changes (who joined, who left), newest
// first. Its "Обновить всех" runs the clan window's refresh of all members,
// then the table is computed again; the table saves as CSV.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "store/ids.h"
#include "store/roster.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;

namespace brontal {

class MemberActivityFilter;
class MemberActivityModel;
struct RosterChange;
class WorkProgress;

class ClanActivityWindow : public QWidget {
  Q_OBJECT
 public:
  // clanTag: the clan's name as the clan window shows it. refreshAll: the
  // owner's refresh of all members; ownerProgress, when given, is the
  // progress row that refresh drives, shown here as well while it runs. The
  // window belongs to its owner and is deleted when closed. roster, when
  // given, hands over the roster the owner holds; without it the roster file
  // is read.
  using RosterSource = std::function<std::vector<TRosterRecord>()>;
  ClanActivityWindow(ClanId clanId, const QString& clanTag, std::function<void()> refreshAll,
                     WorkProgress* ownerProgress, QWidget* owner, RosterSource roster = nullptr);

  struct Ui {
    QLabel* summary = nullptr;          // lbl_summary
    QCheckBox* quietOnly = nullptr;     // chk_quiet: "только неактивные"
    QPushButton* refreshAll = nullptr;  // btn_refresh_all: "Обновить всех"
    QPushButton* saveCsv = nullptr;     // btn_csv: "Сохранить CSV"
    QTableView* table = nullptr;        // tbl_members
    QLabel* changesTitle = nullptr;     // lbl_changes
    QListWidget* changes = nullptr;     // lst_changes: newest first
  };
  const Ui& ui() const { return ui_; }
  MemberActivityModel& model() const { return *model_; }
  MemberActivityFilter& filter() const { return *filter_; }

  // Takes the roster, reads every member's figures at the program's clock, and
  // the roster's changes, and shows them.
  void Recompute();
  // The button: the owner's refresh of all members, then Recompute.
  void RefreshAll();
  // Save dialog, then the file; false when cancelled or failed (told through
  // ShowError; nothing is left behind).
  bool SaveCsv();

 private:
  ClanId clanId_;
  QString clanTag_;
  std::function<void()> refreshAll_;
  RosterSource roster_;
  QPointer<WorkProgress> ownerProgress_;
  Ui ui_;
  MemberActivityModel* model_;
  MemberActivityFilter* filter_;
  WorkProgress* progress_;
};

// A change of the roster as the window lists it: "dd.MM.yyyy HH:mm:ss  вступил:
// name (role)" or "... покинул: ...".
QString RosterChangeText(const RosterChange& change);

}  // namespace brontal

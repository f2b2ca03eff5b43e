/*
 * Lists a clan's members with their activity in a sortable table, with a summary above and the
 * recorded joins and departures below. Recompute is the one place that loads data: it reads the
 * roster, works out each member's activity, hands the rows to model_ and refills the list of
 * changes. The table looks at model_ through filter_, so the quiet-only box changes what is seen
 * and not what is held. The constructor lays out and connects the controls and then loads once;
 * RefreshAll runs the owner's callback before loading again, and SaveCsv exports the rows held in
 * model_.
 */
#include "windows/clan_activity_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/locale_text.h"
#include "platform/message.h"
#include "presentation/member_activity.h"
#include "service/clan.h"
#include "store/roster.h"
#include "store/roster_changes.h"
#include "windows/chart_export.h"
#include "windows/control_builder.h"
#include "windows/handler_guard.h"
#include "windows/member_activity_model.h"
#include "windows/message_window.h"
#include "windows/texts.h"
#include "windows/work_progress.h"

namespace brontal {
namespace {

constexpr QSize kStartSize(1000, 560);
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The program's dark look for the standard controls this window is made of.
const char* const kStyle =
    "QWidget#FormActivity { background: black; }"
    " QLabel, QCheckBox { color: rgb(148,148,148); }"
    " QTableView, QListWidget { background: black; color: rgb(148,148,148); border: 1px solid rgb(41,41,41);"
    "   gridline-color: rgb(41,41,41); selection-background-color: rgb(64,64,64);"
    "   selection-color: rgb(220,220,220); outline: 0; }"
    " QTableView:focus, QListWidget:focus { border: 1px dotted rgb(148,148,148); }"
    " QHeaderView::section { background: rgb(30,30,30); color: rgb(165,165,165); border: 0;"
    "   border-right: 1px solid rgb(41,41,41); padding: 2px 4px; }"
    " QPushButton { background: rgb(41,41,41); color: rgb(165,165,165); border: 1px solid rgb(62,62,62);"
    "   padding: 3px 12px; }"
    " QPushButton:focus, QCheckBox:focus { border: 1px dotted rgb(148,148,148); }"
    " QPushButton:hover { background: rgb(60,60,60); color: rgb(235,235,235); }"
    " QCheckBox::indicator { width: 12px; height: 12px; border: 1px solid rgb(110,110,110); background: black; }"
    " QCheckBox::indicator:checked { background: rgb(148,148,148); }"
    " QScrollBar { background: rgb(24,24,24); width: 10px; height: 10px; margin: 0; }"
    " QScrollBar::handle { background: rgb(72,72,72); min-height: 20px; min-width: 20px; }"
    " QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }"
    " QScrollBar::add-page, QScrollBar::sub-page { background: none; }";

}  // namespace

// Builds a line such as "date 18:30:05  joined-text name (role)", leaving out the brackets when no
// role was recorded.
QString RosterChangeText(const RosterChange& change) {
  QString when = QString::fromStdString(change.when);
  const QDateTime at = QDateTime::fromString(when, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // The date follows the user's locale while the time keeps its seconds. A stamp that does not
  // parse is shown just as it was recorded.
  if (at.isValid())
    when = CurrentLocale().toString(at.date(), QLocale::ShortFormat) + at.toString(QStringLiteral(" HH:mm:ss"));
  QString text = when + QStringLiteral("  ") +
                 texts::WindowText(change.joined ? texts::kMemberJoined : texts::kMemberLeft) +
                 QString::fromStdString(change.name);
  // The recorded role is UTF-8, but ShownRoleTitle expects code page 1251, so it is converted on
  // the way in.
  if (!change.role.empty())
    text += QStringLiteral(" (") + QString::fromStdString(ShownRoleTitle(Utf8ToCp1251(change.role))) + QLatin1Char(')');
  return text;
}

// An empty roster source makes Recompute read the clan's stored roster, an empty refreshAll makes
// the refresh button only reload, and a null ownerProgress means that no steps are mirrored. The
// model and the filter are children of the window and are deleted with it.
ClanActivityWindow::ClanActivityWindow(ClanId clanId, const QString& clanTag, std::function<void()> refreshAll,
                                       WorkProgress* ownerProgress, QWidget* owner, RosterSource roster)
    : QWidget(owner, Qt::Window),
      clanId_(clanId),
      clanTag_(clanTag),
      refreshAll_(std::move(refreshAll)),
      roster_(std::move(roster)),
      ownerProgress_(ownerProgress),
      model_(new MemberActivityModel(this)),
      filter_(new MemberActivityFilter(this)) {
  setObjectName(QStringLiteral("FormActivity"));
  setAttribute(Qt::WA_DeleteOnClose, true);
  // A QWidget subclass does not paint a style sheet background without this attribute. The rule
  // for the black background also depends on the object name set above.
  setAttribute(Qt::WA_StyledBackground, true);
  setWindowTitle(texts::WindowText(texts::kActivityTitlePrefix) + clanTag_);
  setWindowIcon(LoadPicture(QStringLiteral("app_icon")));
  setFont(CarlitoFont(13));
  setStyleSheet(QString::fromUtf8(kStyle));
  resize(kStartSize);

  ui_.summary = new QLabel(this);
  ui_.summary->setObjectName(QStringLiteral("lbl_summary"));
  ui_.summary->setFont(CarlitoFont(15));
  ui_.quietOnly = new QCheckBox(texts::WindowText(texts::kQuietOnly), this);
  ui_.quietOnly->setObjectName(QStringLiteral("chk_quiet"));
  ui_.quietOnly->setToolTip(texts::WindowText(texts::kQuietOnlyHint));
  ui_.refreshAll = new QPushButton(texts::WindowText(texts::kRefreshAllButton), this);
  ui_.refreshAll->setObjectName(QStringLiteral("btn_refresh_all"));
  ui_.refreshAll->setToolTip(texts::WindowText(texts::kRefreshAllHint));
  ui_.saveCsv = new QPushButton(texts::WindowText(texts::kSaveCsvButton), this);
  ui_.saveCsv->setObjectName(QStringLiteral("btn_csv"));
  ui_.saveCsv->setToolTip(texts::WindowText(texts::kSaveActivityHint));
  for (QPushButton* button : {ui_.refreshAll, ui_.saveCsv}) {
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(true);  // Enter presses the button that has the focus
  }

  // The view is given the filter and not the model, so rows and indexes taken from the table are
  // the filter's and do not match positions in model_.
  filter_->setSourceModel(model_);
  ui_.table = new QTableView(this);
  ui_.table->setObjectName(QStringLiteral("tbl_members"));
  ui_.table->setModel(filter_);
  // Turning sorting on sorts at once by whatever the header's indicator says, so the wanted order
  // by name is set after it.
  ui_.table->setSortingEnabled(true);
  ui_.table->sortByColumn(MemberActivityModel::Name, Qt::AscendingOrder);
  ui_.table->setSelectionBehavior(QAbstractItemView::SelectRows);
  ui_.table->setSelectionMode(QAbstractItemView::SingleSelection);
  ui_.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui_.table->setAlternatingRowColors(false);
  ui_.table->verticalHeader()->hide();
  ui_.table->verticalHeader()->setDefaultSectionSize(18);
  ui_.table->horizontalHeader()->setStretchLastSection(true);
  ui_.table->horizontalHeader()->setHighlightSections(false);
  ui_.table->setWordWrap(false);

  ui_.changesTitle = new QLabel(texts::WindowText(texts::kRosterChangesTitle), this);
  ui_.changesTitle->setObjectName(QStringLiteral("lbl_changes"));
  ui_.changes = new QListWidget(this);
  ui_.changes->setObjectName(QStringLiteral("lst_changes"));
  ui_.changesTitle->setBuddy(ui_.changes);

  progress_ = new WorkProgress(this, QRect(0, 0, 180, 20));
  // The summary never widens the window: it wraps instead.
  ui_.summary->setWordWrap(true);
  ui_.summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* controls = new QHBoxLayout;
  controls->addWidget(ui_.quietOnly);
  controls->addStretch(1);
  controls->addWidget(progress_);
  controls->addSpacing(8);
  controls->addWidget(ui_.refreshAll);
  controls->addWidget(ui_.saveCsv);
  // A fixed size keeps the layout from stretching or squeezing the bar between the check box and
  // the buttons.
  progress_->setFixedSize(180, 20);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(ui_.summary);
  layout->addLayout(controls);
  // Spare height is shared 3 to 1 between the table and the list of changes, so about 400 spare
  // pixels go 300 to 100.
  layout->addWidget(ui_.table, 3);
  layout->addWidget(ui_.changesTitle);
  layout->addWidget(ui_.changes, 1);
  progress_->hide();
  // Each call puts its second widget right after its first, so the chain has to be built from
  // front to back: table, check box, refresh, CSV, changes. It differs from the order in which the
  // widgets were created, which Qt would otherwise follow.
  setTabOrder(ui_.table, ui_.quietOnly);
  setTabOrder(ui_.quietOnly, ui_.refreshAll);
  setTabOrder(ui_.refreshAll, ui_.saveCsv);
  setTabOrder(ui_.saveCsv, ui_.changes);

  connect(ui_.quietOnly, &QCheckBox::toggled, this, Guarded([this](bool on) { filter_->SetQuietOnly(on); }));
  connect(ui_.refreshAll, &QPushButton::clicked, this, Guarded([this](bool) { RefreshAll(); }));
  connect(ui_.saveCsv, &QPushButton::clicked, this, Guarded([this](bool) { SaveCsv(); }));
  // Copies each step shown by the owner's progress, with its total, into the bar of this window,
  // so work reported there can be followed here too.
  if (ownerProgress_) {
    connect(ownerProgress_, &WorkProgress::stepShown, this, [this](const QString&) {
      if (ownerProgress_) progress_->SetStep(ownerProgress_->step(), ownerProgress_->total());
    });
  }
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
  // The header takes no keyboard focus: Alt+1 .. Alt+9 sort by a column as
  // a click on its header does (again: the other way round).
  for (int column = 0; column < MemberActivityModel::ColumnCount; ++column) {
    // The digit keys have consecutive codes, so column 0 gets Alt+1 and column 8 gets Alt+9. A
    // tenth column would land on the colon key.
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + column)), this);
    connect(shortcut, &QShortcut::activated, this, [this, column] {
      QHeaderView* header = ui_.table->horizontalHeader();
      // Only a column already sorted upwards turns downwards; anything else starts upwards. Since
      // the window opens sorted by name, the first press of the name column's shortcut gives the
      // descending order.
      const bool again = header->sortIndicatorSection() == column && header->sortIndicatorOrder() == Qt::AscendingOrder;
      ui_.table->sortByColumn(column, again ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
  }
  // A member's file that cannot be read leaves the window open, and says so.
  RunGuarded([this] { Recompute(); });
  // The table is the start of the tab chain, so the arrow keys work in it as soon as the window
  // opens.
  ui_.table->setFocus();
}

// Loads everything anew. The rows are collected in a local vector first, so an exception while
// reading a member leaves the earlier table, summary and list of changes as they were.
void ClanActivityWindow::Recompute() {
  // Taken once, so that all members are measured against the same moment however long the reading
  // takes.
  const QDateTime now = Now();
  std::vector<MemberActivityRow> rows;
  for (const TRosterRecord& member : roster_ ? roster_() : ReadRoster(clanId_)) {
    // Names in the roster are in code page 1251 and are converted for display, while the account
    // id is kept as it stands. The activity starts out empty and stays so for an id that does not
    // parse.
    MemberActivityRow row{
        FromCp1251(member.name), QString::fromStdString(ShownRoleTitle(member.role)), member.accountId, {}};
    // An id that names no file has no snapshots to show.
    if (const auto id = AccountId::Parse(member.accountId)) row.activity = ActivityOfAccount(*id, now);
    rows.push_back(std::move(row));
  }
  // The summary has to be made before the rows are moved into the model on the next line, which
  // leaves the vector without them. It counts over all rows, whether or not the quiet-only box is
  // ticked.
  ui_.summary->setText(SummaryText(SummaryOf(rows)));
  model_->SetRows(std::move(rows));
  // Widths are fitted after the new rows are in, since they depend on the text in the cells.
  ui_.table->resizeColumnsToContents();

  ui_.changes->clear();
  std::vector<RosterChange> changes;
  // Only a file access error is handled here, and by then the table is already filled. Other
  // exceptions pass on to the caller.
  try {
    changes = ReadRosterChanges(clanId_);
  } catch (const FileAccessError& error) {
    // The table stands without the history: the list says why it is missing.
    ui_.changes->addItem(QString::fromUtf8(error.what()));
    return;
  }
  // An empty history gets a line of its own, unlike a failed read, which shows the error and
  // returns. The steps below do nothing for an empty vector.
  if (changes.empty()) ui_.changes->addItem(texts::WindowText(texts::kNoRosterChanges));
  // Newest first: the file is in the order the changes were recorded.
  std::reverse(changes.begin(), changes.end());
  for (const RosterChange& change : changes) {
    // Giving the list as parent appends the item and makes the list its owner, so clear() deletes
    // it at the next load.
    auto* item = new QListWidgetItem(RosterChangeText(change), ui_.changes);
    // Departures are set apart by colour; joins keep the list's normal one.
    if (!change.joined) item->setForeground(kQuietColour);
  }
}

// With a callback, the owner's refresh runs first and the stored data is then read again. If the
// callback throws, Recompute is skipped and the table stays as it was.
void ClanActivityWindow::RefreshAll() {
  if (refreshAll_) {
    // The run lasts exactly as long as this block, so it ends before Recompute starts, and it also
    // ends when the callback throws.
    const ProgressRun run(progress_);
    refreshAll_();
  }
  Recompute();
}

// Takes the rows from model_ and not through filter_, so members hidden by the quiet-only box are
// written too. They are the rows of the last load; saving does not read the files again. A clan
// tag ABC suggests the name ABC_activity.
bool ClanActivityWindow::SaveCsv() {
  const QString path = AskSavePath(this, texts::WindowText(texts::kSaveActivityCaption),
                                   DefaultExportPath(clanTag_ + QStringLiteral("_activity"), QStringLiteral("csv")),
                                   texts::WindowText(texts::kCsvFilter));
  // A cancelled dialog gives an empty path and ends quietly, with the same false as a failed
  // write.
  if (path.isEmpty()) return false;
  QString error;
  if (!WriteWholeFile(path, QByteArray::fromStdString(MemberActivityCsv(model_->rows())), &error)) {
    ShowError((texts::WindowText(texts::kExportFailed) + path + Utf8("\n\r") + error).toStdString());
    return false;
  }
  // The message of success goes through ShowError as well, so a call to it does not by itself mean
  // a failure.
  ShowError(FilePathMessage(texts::WindowText(texts::kActivitySaved), path).toStdString());
  return true;
}

}  // namespace brontal

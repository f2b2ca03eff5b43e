// The clan activity window over a working folder made in the test: the
// table sorted by each column through its header, the quiet filter, the
// summary line, the roster's changes newest first, "Обновить всех" with the
// owner's progress, the CSV export, Escape; and through the clan window:
// its icon opens one activity window, which refreshes through it.
#include "windows/clan_activity_window.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/locale_text.h"
#include "presentation/member_activity.h"
#include "store/paths.h"
#include "store/roster.h"
#include "store/roster_changes.h"
#include "store/saved_lists.h"
#include "support/statserver_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/snapshot_files.h"
#include "tests/support/temp_work_dir.h"
#include "windows/chart_export.h"
#include "windows/clan_window.h"
#include "windows/clickable_picture.h"
#include "windows/handler_guard.h"
#include "windows/member_activity_model.h"
#include "windows/message_window.h"
#include "windows/work_progress.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;
using namespace Qt::StringLiterals;
using Column = MemberActivityModel::Column;

// The fixed "now" behind the expected figures: the 7-day period starts on 8 March and the 30-day
// one on 13 February. Moving it shifts the dates in the cells, the period marks and the CSV file
// name.
const QDateTime kNow(QDate(2027, 3, 15), QTime(12, 0, 0));

// addDays keeps the time of day, so StampDaysAgo(2) gives "13.03.2027 [12:00:00]".
std::string StampDaysAgo(int days) { return kNow.addDays(-days).toString(u"dd.MM.yyyy [HH:mm:ss]"_s).toStdString(); }
TStatRecord Snap(int daysAgo, std::int32_t battles, std::int32_t wins, double er) {
  return test::Snapshot(StampDaysAgo(daysAgo), battles, wins, 0, 0, 0, er);
}

// Builds a clan of five whose histories each cover a different case: a full month, a few battles,
// a long silence, no snapshots, and a start inside the month. The tests' expected orders and
// totals come from these numbers, so a change to one snapshot has to be carried through them.
class ClanActivityWindowTest : public test::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    // The expected texts depend on this locale, for example the decimal comma in "75,00".
    SetLocaleOverride(QLocale(QLocale::Russian, QLocale::Russia));
    SetClock([] { return kNow; });
    // Error boxes are collected here, so tests can check that none appeared.
    SetErrorBoxPresenter([this](const QString& text) { errorBoxes.push_back(text.toStdString()); });
    // Stands in for the save dialog: it records the suggested path and returns whatever the test
    // put in answer. An empty answer plays the part of a cancelled dialog.
    SetSavePathAsker([this](QWidget*, const QString&, const QString& defaultPath, const QString&) {
      askedDefault = defaultPath;
      return answer;
    });
    fs::create_directories("players");
    fs::create_directories("klans");
    const struct {
      const char* name;
      const char* id;
      const char* role;
    } members[] = {{"Alpha", "1", "Командир"},
                   {"bravo", "2", "Солдат"},
                   {"Charlie", "3", "Новобранец"},
                   {"delta", "4", "Солдат"},
                   {"Echo", "5", "Дипломат"}};
    EmptyRoster(kClan);
    // The literals are UTF-8 while the roster record takes cp1251, so the role is converted. The
    // names and ids are ASCII and read the same in both. The first letters differ in case on
    // purpose of the sort checks: a case-sensitive order would put bravo and delta after Echo.
    for (const auto& m : members) AppendRosterRecord(kClan, {m.name, m.id, Utf8ToCp1251(m.role)});
    // 30 battles in the week, 80 in the month.
    test::WriteSnapshots("1", {Snap(40, 100, 50, 1000), Snap(20, 150, 80, 1050), Snap(2, 180, 110, 1100)});
    // The snapshot of 40 days ago precedes both periods, so bravo has 109 - 100 = 9 battles for
    // the week and for the month alike.
    test::WriteSnapshots("2", {Snap(40, 100, 50, 900), Snap(3, 109, 54, 905)});
    // Nothing for 45 days: quiet.
    test::WriteSnapshots("3", {Snap(50, 100, 50, 800), Snap(45, 110, 55, 790)});
    // delta (4) has no snapshots. Echo's history starts 10 days ago, its last
    // battle 4 days ago.
    test::WriteSnapshots("5", {Snap(10, 200, 100, 950), Snap(4, 230, 120, 944), Snap(1, 230, 120, 944)});
    // Tab-separated records ending in CRLF, oldest first, while the window is expected to list
    // them the other way round. The "+" record is shown as a joining and the "-" one as a leaving.
    // Foxtrot is absent from the roster, so its name and role can come only from this record.
    WriteBytes(RosterChangesFile(kClan),
               "2027-03-01 09:00:00\t+\t5\tEcho\tДипломат\r\n2027-03-10 18:30:00\t-\t9\tFoxtrot\tСолдат\r\n");
  }
  void TearDown() override {
    // The window goes before the owner because it was given a raw pointer to the progress bar that
    // the owner's widget tree holds. After a test in which the window deleted itself the QPointer
    // is null, and deleting null does nothing.
    delete window.data();
    owner.reset();
    WorkDirTest::TearDown();
  }
  static void WriteBytes(const std::string& file, const std::string& bytes) { test::WriteBytes(file, bytes); }

  // Creates the owner, its progress bar and the window, then lets Qt handle the pending events so
  // that the widgets have their real geometry before a test clicks on them. Files a test wants to
  // differ from SetUp are changed before this call.
  ClanActivityWindow& Open(std::function<void()> refresh = nullptr) {
    owner = std::make_unique<QWidget>();
    ownerProgress = new WorkProgress(owner.get(), QRect(0, 0, 150, 20));
    window = new ClanActivityWindow(kClan, u"ABC"_s, std::move(refresh), ownerProgress, owner.get());
    window->show();
    QCoreApplication::processEvents();
    return *window;
  }
  // Reads the names from the model attached to the table, so they come in the order and with the
  // filtering the user sees. window->model() is a different view of the data, which the filter
  // does not reduce.
  QStringList Names() const {
    const QAbstractItemModel* shown = window->ui().table->model();
    QStringList names;
    for (int r = 0; r < shown->rowCount(); ++r) names << shown->index(r, Column::Name).data().toString();
    return names;
  }
  // Looks the row up by name, so the result does not depend on the current sort. For an absent
  // member it returns a marker text, which makes the failed comparison explain itself.
  QString Cell(const QString& name, Column column) const {
    const QAbstractItemModel* shown = window->ui().table->model();
    for (int r = 0; r < shown->rowCount(); ++r)
      if (shown->index(r, Column::Name).data().toString() == name) return shown->index(r, column).data().toString();
    return u"(no row)"_s;
  }
  // Aims at the middle of the section, away from the edges where a press would start resizing the
  // column. The position is in viewport coordinates and the header receives mouse events through
  // its viewport, so the click is sent there.
  void ClickHeader(int column) {
    QHeaderView* header = window->ui().table->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  }

  const ClanId kClan = ClanId::Require("77");
  std::unique_ptr<QWidget> owner;
  WorkProgress* ownerProgress = nullptr;
  // A QPointer because the window can delete itself on closing; it then turns null, which the
  // Escape test relies on.
  QPointer<ClanActivityWindow> window;
  std::vector<std::string> errorBoxes;
  QString answer;
  QString askedDefault;
};

TEST_F(ClanActivityWindowTest, ShowsEveryMemberWithTheSummaryAndTheChangesNewestFirst) {
  Open();
  EXPECT_EQ(window->windowTitle(), u"Бронтал  |  Активность клана: ABC"_s);
  // Week: Alpha 180 - 150 = 30, bravo 9, Echo 230 - 200 = 30, together 69. Month: Alpha 180 - 100
  // = 80, bravo 9, Echo 30, together 119. Charlie and delta add nothing, so three members count as
  // active in both periods.
  EXPECT_EQ(window->ui().summary->text(),
            u"Игроков: 5   Активны за 7 дней: 3, за 30 дней: 3   Боев клана за 7 дней: 69, за 30 дней: 119"_s);
  EXPECT_EQ(Names(), (QStringList{u"Alpha"_s, u"bravo"_s, u"Charlie"_s, u"delta"_s, u"Echo"_s}));
  // Alpha won 110 - 50 = 60 of 80 battles in the month, hence 75,00. Echo's first snapshot is from
  // 5 March, inside the month, so its monthly figures carry "(с 05.03)"; the week has an earlier
  // snapshot to count from and carries no mark. Echo's last battle is dated 11 March, when the
  // count reached 230, although a newer snapshot exists.
  const struct {
    const char* name;
    std::vector<std::pair<Column, const char*>> cells;
  } rows[] = {
      {"Alpha",
       {{Column::Role, "Командир"},
        {Column::BattlesWeek, "30"},
        {Column::BattlesMonth, "80"},
        {Column::WinShareMonth, "75,00"},
        {Column::Er, "1100,00"},
        {Column::ErChangeMonth, "+100,00"},
        {Column::NewestDate, "13.03.2027"},
        {Column::LastBattleDate, "13.03.2027"}}},
      {"delta",
       {{Column::BattlesWeek, "-"}, {Column::Er, "-"}, {Column::NewestDate, "-"}, {Column::LastBattleDate, "-"}}},
      {"Echo",
       {{Column::BattlesWeek, "30"},
        {Column::BattlesMonth, "30 (с 05.03)"},
        {Column::ErChangeMonth, "-6,00 (с 05.03)"},
        {Column::LastBattleDate, "11.03.2027"}}},
  };
  for (const auto& row : rows)
    for (const auto& [column, text] : row.cells)
      EXPECT_EQ(Cell(QString::fromUtf8(row.name), column), QString::fromUtf8(text)) << row.name << " " << column;
  QListWidget* changes = window->ui().changes;
  // Stops the test here on a wrong count, since item() returns null for a missing row and the next
  // lines dereference it.
  ASSERT_EQ(changes->count(), 2);
  EXPECT_EQ(changes->item(0)->text(), u"10.03.2027 18:30:00  покинул: Foxtrot (Солдат)"_s);
  EXPECT_EQ(changes->item(1)->text(), u"01.03.2027 09:00:00  вступил: Echo (Дипломат)"_s);
  EXPECT_TRUE(errorBoxes.empty());
}

TEST_F(ClanActivityWindowTest, EveryColumnSortsByItsFigureBothWays) {
  Open();
  // Members without a figure come first in ascending order: delta has no history, and Charlie,
  // with no battles in the month, has no win share either. Dates sort as dates and changes as
  // signed numbers, so Echo's -6 stands below Charlie. Alpha and Echo tie at 30 battles in the
  // week and follow the order of names.
  const struct {
    Column column;
    QStringList ascending;
  } cases[] = {
      {Column::Name, {u"Alpha"_s, u"bravo"_s, u"Charlie"_s, u"delta"_s, u"Echo"_s}},
      {Column::Role, {u"Echo"_s, u"Alpha"_s, u"Charlie"_s, u"bravo"_s, u"delta"_s}},
      {Column::BattlesWeek, {u"delta"_s, u"Charlie"_s, u"bravo"_s, u"Alpha"_s, u"Echo"_s}},
      {Column::BattlesMonth, {u"delta"_s, u"Charlie"_s, u"bravo"_s, u"Echo"_s, u"Alpha"_s}},
      {Column::WinShareMonth, {u"Charlie"_s, u"delta"_s, u"bravo"_s, u"Echo"_s, u"Alpha"_s}},
      {Column::Er, {u"delta"_s, u"Charlie"_s, u"bravo"_s, u"Echo"_s, u"Alpha"_s}},
      {Column::ErChangeMonth, {u"delta"_s, u"Echo"_s, u"Charlie"_s, u"bravo"_s, u"Alpha"_s}},
      {Column::NewestDate, {u"delta"_s, u"Charlie"_s, u"bravo"_s, u"Alpha"_s, u"Echo"_s}},
      {Column::LastBattleDate, {u"delta"_s, u"Charlie"_s, u"Echo"_s, u"bravo"_s, u"Alpha"_s}},
  };
  QHeaderView* header = window->ui().table->horizontalHeader();
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.column));
    // Two clicks on one header cover both directions. Which comes first depends on the sort
    // already in force, so the direction is read from the indicator instead of being assumed.
    for (int click = 0; click < 2; ++click) {
      ClickHeader(c.column);
      ASSERT_EQ(header->sortIndicatorSection(), c.column);
      // Equal keys keep the order of the names, either way.
      QStringList expected = c.ascending;
      if (header->sortIndicatorOrder() == Qt::DescendingOrder) {
        // Reversing the whole list turns tied rows round too: in descending order Echo stands
        // above Alpha, though both have 30 battles in the week.
        std::reverse(expected.begin(), expected.end());
        if (c.column == Column::Role) expected = {u"delta"_s, u"bravo"_s, u"Charlie"_s, u"Alpha"_s, u"Echo"_s};
        if (c.column == Column::BattlesWeek) expected = {u"Echo"_s, u"Alpha"_s, u"bravo"_s, u"Charlie"_s, u"delta"_s};
        if (c.column == Column::WinShareMonth) expected = {u"Alpha"_s, u"Echo"_s, u"bravo"_s, u"delta"_s, u"Charlie"_s};
      }
      EXPECT_EQ(Names(), expected) << (header->sortIndicatorOrder() == Qt::AscendingOrder ? "ascending" : "descending");
    }
  }
}

TEST_F(ClanActivityWindowTest, AltAndAColumnsNumberSortsByItFromTheKeyboard) {
  Open();
  QHeaderView* header = window->ui().table->horizontalHeader();
  // The digit counts columns from one, so 3 means BattlesWeek, after Name and Role. The first
  // press on a new column sorts ascending and a repeated press flips the direction.
  QTest::keyClick(window->ui().table, Qt::Key_3, Qt::AltModifier);
  EXPECT_EQ(header->sortIndicatorSection(), Column::BattlesWeek);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
  EXPECT_EQ(Names(), (QStringList{u"delta"_s, u"Charlie"_s, u"bravo"_s, u"Alpha"_s, u"Echo"_s}));
  QTest::keyClick(window->ui().table, Qt::Key_3, Qt::AltModifier);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
  EXPECT_EQ(Names().front(), u"Echo"_s);
  QTest::keyClick(window->ui().table, Qt::Key_9, Qt::AltModifier);
  EXPECT_EQ(header->sortIndicatorSection(), Column::LastBattleDate);
  EXPECT_EQ(Names(), (QStringList{u"delta"_s, u"Charlie"_s, u"Echo"_s, u"bravo"_s, u"Alpha"_s}));
}

TEST_F(ClanActivityWindowTest, QuietMembersAreRedAndTheFilterKeepsThemAlone) {
  Open();
  // Row 2 of the window's own model is Charlie, third in the roster and also third by name.
  EXPECT_EQ(window->model().index(2, Column::BattlesMonth).data(Qt::ForegroundRole).value<QBrush>().color(),
            kQuietColour);
  QCheckBox* quiet = window->ui().quietOnly;
  EXPECT_EQ(quiet->text(), u"только неактивные"_s);
  // Clicks near the left edge, on the check mark's box, because the middle of a wide check box may
  // lie beyond its text and not react.
  QTest::mouseClick(quiet, Qt::LeftButton, {}, QPoint(6, quiet->height() / 2));
  ASSERT_TRUE(quiet->isChecked());
  // delta is left out as well: a member without snapshots is not treated as quiet.
  EXPECT_EQ(Names(), QStringList{u"Charlie"_s});
  // From the keyboard as well.
  quiet->setFocus();
  QTest::keyClick(quiet, Qt::Key_Space);
  EXPECT_FALSE(quiet->isChecked());
  EXPECT_EQ(Names().size(), 5);
}

TEST_F(ClanActivityWindowTest, RefreshAllRunsTheOwnersRefreshWithItsProgressThenRecomputes) {
  int refreshes = 0;
  bool progressShown = false;
  // The callback plays the owner's work. The window's own progress bar has to be examined in here,
  // while the step is set, because it is hidden again once Finish has been called and the click
  // returns.
  Open([&] {
    ++refreshes;
    ownerProgress->SetStep(1, 5);
    const auto* mirror = window->findChild<WorkProgress*>(u"progress"_s);
    progressShown = mirror && mirror->isVisible() && mirror->text() == u"Обновление: 1 из 5"_s;
    ownerProgress->Finish();
    // delta plays for the first time.
    test::WriteSnapshots("4", {Snap(0, 10, 5, 700)});
  });
  ASSERT_EQ(Cell(u"delta"_s, Column::Er), u"-"_s);
  QPushButton* button = window->ui().refreshAll;
  EXPECT_EQ(button->text(), u"Обновить всех"_s);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(progressShown);
  EXPECT_FALSE(window->findChild<WorkProgress*>(u"progress"_s)->isVisible()) << "hidden when the work ends";
  EXPECT_EQ(Cell(u"delta"_s, Column::Er), u"700,00"_s);
  // The single snapshot is from today, so it is both the start and the end of the period: 0
  // battles, marked with its own date, 15.03.
  EXPECT_EQ(Cell(u"delta"_s, Column::BattlesWeek), u"0 (с 15.03)"_s);
  // Enter on the focused button does the same.
  button->setFocus();
  QTest::keyClick(button, Qt::Key_Return);
  EXPECT_EQ(refreshes, 2);
}

TEST_F(ClanActivityWindowTest, SavesTheTableAsCsvOrSaysWhyNot) {
  Open();
  answer = QString::fromStdString((fs::current_path() / "activity.csv").string());
  QTest::mouseClick(window->ui().saveCsv, Qt::LeftButton);
  EXPECT_TRUE(askedDefault.endsWith(u"ABC_activity_2027-03-15.csv"_s)) << askedDefault.toStdString();
  EXPECT_EQ(test::ReadBytes("activity.csv"), MemberActivityCsv(window->model().rows()));
  // rfind with position 0 tests for a prefix: the file has to open with the UTF-8 byte order mark
  // and then the header row.
  EXPECT_EQ(test::ReadBytes("activity.csv").rfind("\xEF\xBB\xBFname;role;account_id;", 0), 0u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], FilePathMessage(QStringLiteral("Активность клана сохранена в файл "), answer).toStdString());

  messages.clear();
  answer = QString::fromStdString((fs::current_path() / "missing" / "activity.csv").string());
  // Called directly to see the returned result, which a click on the button would not give. The
  // folder in the path does not exist, so the write fails, and the check below makes sure that
  // saving did not create it.
  EXPECT_FALSE(window->SaveCsv());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Не удалось сохранить файл " + answer.toStdString(), 0), 0u);
  EXPECT_FALSE(fs::exists("missing"));

  answer.clear();  // cancelled
  messages.clear();
  EXPECT_FALSE(window->SaveCsv());
  EXPECT_TRUE(messages.empty());
}

TEST_F(ClanActivityWindowTest, AHistoryThatCannotBeReadLeavesTheTableAndSaysWhy) {
  // A directory under the file's name makes reading fail. The file written by SetUp has to be
  // removed first, as a directory cannot be created over it. The reason is expected as the list's
  // single item, with no error box.
  fs::remove(RosterChangesFile(kClan));
  fs::create_directory(RosterChangesFile(kClan));
  Open();
  EXPECT_EQ(Names().size(), 5);
  ASSERT_EQ(window->ui().changes->count(), 1);
  EXPECT_TRUE(window->ui().changes->item(0)->text().contains(QString::fromStdString(RosterChangesFile(kClan))));
  EXPECT_TRUE(errorBoxes.empty());
}

TEST_F(ClanActivityWindowTest, EscapeClosesTheWindow) {
  Open();
  window->activateWindow();
  window->ui().table->setFocus();
  QTest::keyClick(window->ui().table, Qt::Key_Escape);
  // Closing posts a deferred deletion, which Qt does not carry out without a running event loop,
  // so it is delivered by hand before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull()) << "closed and deleted";
}

// Through the clan window and the simulated world.
class ClanActivityFromClanWindowTest : public test::WorkDirTest {
 protected:
  // One server process serves the whole suite, and its world is read by SmallClan.
  static void SetUpTestSuite() { server_ = new test::StatServerProcess(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    WorkDirTest::SetUp();
    env_ = std::make_unique<test::ScopedEnv>();
    // Both hosts lead to the local server, so the clan window's requests stay within the simulated
    // world. The variables are set before a window is created and restored after it is destroyed.
    env_->Set("BRONTAL_API_HOST", server_->hostPort());
    env_->Set("BRONTAL_SITE_HOST", server_->hostPort());
    SetErrorBoxPresenter([this](const QString& text) { errorBoxes.push_back(text.toStdString()); });
    SetQuitter([] {});
    fs::create_directory("players");
  }
  void TearDown() override {
    window.reset();
    env_.reset();
    WorkDirTest::TearDown();
  }
  // The clan of the world with the fewest members, at least two.
  static std::pair<std::string, long long> SmallClan() {
    const nlohmann::json world = server_->World();
    // Counts players per clan; those with a null clan_id belong to none and are skipped. Looking
    // up a clan without players below adds a zero, which the minimum of two rejects.
    std::map<long long, int> members;
    for (const auto& p : world["players"])
      if (!p["clan_id"].is_null()) ++members[p["clan_id"].get<long long>()];
    std::pair<std::string, long long> best;
    // Larger than any real count, so the first suitable clan is taken. The strict comparison keeps
    // the earlier of equals: sizes 5, 2, 1, 2 give the second clan. With no suitable clan the
    // returned tag is empty, which the test asserts against.
    int fewest = 1 << 30;
    for (const auto& c : world["clans"]) {
      const int n = members[c["id"].get<long long>()];
      if (n >= 2 && n < fewest) {
        fewest = n;
        best = {c["abbreviation"].get<std::string>(), c["id"].get<long long>()};
      }
    }
    return best;
  }

  static test::StatServerProcess* server_;
  std::unique_ptr<test::ScopedEnv> env_;
  std::unique_ptr<ClanWindow> window;
  std::vector<std::string> errorBoxes;
};
test::StatServerProcess* ClanActivityFromClanWindowTest::server_ = nullptr;

TEST_F(ClanActivityFromClanWindowTest, TheIconOpensOneWindowThatRefreshesThroughTheClanWindow) {
  const auto [tag, id] = SmallClan();
  ASSERT_FALSE(tag.empty());
  test::WriteBytes("kl_list.lst", "");
  AppendListRecord(kClanListFile, tag, std::to_string(id));
  // The clan's tag is the sixth of the seven lines, after four zeros and an empty line.
  test::WriteBytes("setting.stg", "0\r\n0\r\n0\r\n0\r\n\r\n" + tag + "\r\n0\r\n");
  window = std::make_unique<ClanWindow>(nullptr);
  window->show();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  // The test writes no roster itself, so the members read here were stored by the clan window
  // while it was opening.
  const size_t members = ReadRoster(ClanId::Require(std::to_string(id))).size();
  ASSERT_GE(members, 2u);

  auto* icon = window->findChild<ClickablePicture*>(u"img_activity"_s);
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->pixmap().isNull());
  QTest::mouseClick(icon, Qt::LeftButton);
  QPointer<ClanActivityWindow> activity = window->activityWindow();
  ASSERT_FALSE(activity.isNull());
  EXPECT_TRUE(activity->isVisible());
  EXPECT_EQ(activity->windowTitle(), u"Бронтал  |  Активность клана: "_s + QString::fromStdString(UpperLatin(tag)));
  EXPECT_EQ(activity->ui().table->model()->rowCount(), static_cast<int>(members));
  QTest::mouseClick(icon, Qt::LeftButton);
  // The second click has to return the same object, not an equal window made anew.
  EXPECT_EQ(window->activityWindow(), activity.data()) << "one activity window per clan window";

  messages.clear();
  QTest::mouseClick(activity->ui().refreshAll, Qt::LeftButton);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Статистика ", 0), 0u) << messages[0];
  // The closing message gives the member total after a backslash, so for two members it contains
  // "\2 игроков клана" and the tag in its UpperLatin form.
  EXPECT_NE(messages[0].find("\\" + std::to_string(members) + " игроков клана " + UpperLatin(tag)), std::string::npos)
      << messages[0];

  // Closed, it is made anew by the next click; it dies with its clan window.
  activity->close();
  // Delivers the deletion posted by close(), as otherwise the old window would still exist at the
  // next click.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(activity.isNull());
  QTest::mouseClick(icon, Qt::LeftButton);
  activity = window->activityWindow();
  ASSERT_FALSE(activity.isNull());
  // No events are delivered after this: the activity window has to be gone as soon as the clan
  // window's destructor has run.
  window.reset();
  EXPECT_TRUE(activity.isNull());
  EXPECT_TRUE(errorBoxes.empty());
}

}  // namespace
}  // namespace brontal

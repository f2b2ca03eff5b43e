/*
 * Drives a real clan window against a simulated game server and checks its labels, its list, the
 * shared ClanState and the files it writes. A test usually goes through ChooseClan, which writes
 * the saved clan and the settings, and then Open, which shows the window and lets its queued show
 * handler download the roster and the statistics. Mouse and key events follow, sent to controls
 * found by object name. Messages, error boxes, opened addresses and quitting are caught in the
 * fixture instead of reaching the user. Tests of failing downloads point BRONTAL_API_HOST at a
 * small fake server before opening.
 */
#include "windows/clan_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "platform/build_values.h"
#include "platform/codepage.h"
#include "platform/locale_text.h"
#include "platform/shell.h"
#include "platform/translation.h"
#include "store/paths.h"
#include "store/roster.h"
#include "store/saved_lists.h"
#include "store/stat_record.h"
#include "support/http_test_server.h"
#include "support/statserver_process.h"
#include "tests/support/choose_in_list.h"
#include "tests/support/clan_documents.h"
#include "tests/support/font_colour.h"
#include "tests/support/roster_lookup.h"
#include "tests/support/snapshot_files.h"
#include "tests/support/temp_work_dir.h"
#include "windows/chart_opener.h"
#include "windows/clan_activity_window.h"
#include "windows/control_builder.h"
#include "windows/handler_guard.h"
#include "windows/stat_controls.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::WriteBytes;

// The fields the tests need from one player of the simulated world. The id stays a number as in
// the world's JSON and is turned into text wherever an AccountId is built.
struct Member {
  long long id;
  std::string name;
  std::string role;
};

// The server and the parsed world are shared by the suite. The world is read once at the start, so
// it serves for ids, names and roles; counters that change with Advance are taken from snapshots
// or from the server.
class ClanWindowTest : public test::WorkDirTest {
 protected:
  static void SetUpTestSuite() {
    server_ = new test::StatServerProcess();
    world_ = new json(server_->World());
  }
  static void TearDownTestSuite() {
    delete world_;
    delete server_;
    world_ = nullptr;
    server_ = nullptr;
  }

  void SetUp() override {
    WorkDirTest::SetUp();
    for (const char* name : {"BRONTAL_API_HOST", "BRONTAL_SITE_HOST"}) {
      const char* value = std::getenv(name);
      // An unset variable is kept as nullopt, distinct from an empty value, so that TearDown can
      // unset it again.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      setenv(name, server_->hostPort().c_str(), 1);
    }
    SetErrorBoxPresenter([this](const QString& text) { errorBoxes.push_back(text.toStdString()); });
    // The main menu makes the players folder when the program starts.
    fs::create_directory("players");
    // Quitting is only counted: a real quit would end the test process together with the window.
    SetQuitter([this] { ++quits; });
    SetUrlOpener([this](const std::string& url) { urls.push_back(url); });
  }
  void TearDown() override {
    // The window is destroyed before the hosts are put back, so nothing it does while closing can
    // reach another server.
    window.reset();
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    WorkDirTest::TearDown();
  }

  // The account document the simulated world serves for this account now;
  // empty when it does not answer with one.
  static std::string ServedAccountDocument(long long id) {
    // Asks the simulated server by its own address and not through BRONTAL_API_HOST, which a test
    // may point at a fake.
    httplib::Client real("http://" + server_->hostPort());
    const auto account =
        real.Get("/community/accounts/" + std::to_string(id) + "/api/1.0/?source_token=" + SourceToken());
    // A failed connection gives an empty result, so it has to be tested before the status is read.
    return account && account->status == 200 ? account->body : std::string();
  }
  // The comparison is case-sensitive, so callers pass the tag as the world spells it, even where
  // ChooseClan gets it in lower case. An unknown tag records a failure and yields 0 without ending
  // the test.
  static long long ClanIdOf(const std::string& abbreviation) {
    for (const auto& c : (*world_)["clans"])
      if (c["abbreviation"] == abbreviation) return c["id"].get<long long>();
    ADD_FAILURE() << "no clan " << abbreviation;
    return 0;
  }
  // Players without a clan have a null clan_id, which cannot be read as a number, so the null test
  // comes first. The result is in the world's order, not in the sorted order of the window's list;
  // rows must be matched by name.
  static std::vector<Member> Members(long long clanId) {
    std::vector<Member> members;
    for (const auto& p : (*world_)["players"])
      if (!p["clan_id"].is_null() && p["clan_id"].get<long long>() == clanId)
        members.push_back({p["id"].get<long long>(), p["name"].get<std::string>(), p["role"].get<std::string>()});
    return members;
  }

  // The saved clan list and the settings lines the window reads.
  void ChooseClan(const std::string& abbreviation, long long id, bool randomPick, bool refreshAll = false) {
    WriteBytes("kl_list.lst", "");
    // Another clan stands first in the list, so the window has to find the chosen one by its
    // abbreviation and not by its position.
    AppendListRecord(kClanListFile, "OTHER", "1");
    AppendListRecord(kClanListFile, abbreviation, std::to_string(id));
    // The second line switches refresh-all at opening, the fourth the random pick, and the sixth
    // names the clan. For IRONW with a random pick the lines are 0, 0, 0, 1, an empty one, IRONW,
    // 0.
    WriteBytes("setting.stg", std::string("0\r\n") + (refreshAll ? "1" : "0") + "\r\n0\r\n" + (randomPick ? "1" : "0") +
                                  "\r\n\r\n" + abbreviation + "\r\n0\r\n");
  }

  ClanWindow& Open() {
    // May be called again within a test: the new window is built first, and the assignment then
    // destroys the previous one.
    window = std::make_unique<ClanWindow>(nullptr);
    window->show();
    // The show handler is queued until the window is on screen.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return *window;
  }
  // Looks a control up by object name and type; a control of another type counts as missing. A
  // miss is recorded without ending the test and null is returned, so the name must exist where
  // the result is used at once.
  template <typename T = QWidget>
  T* Control(const char* name) {
    auto* control = window->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  QString Text(const char* label) { return Control<QLabel>(label)->text(); }
  QListWidget* List() { return Control<QListWidget>("lst1"); }
  void Click(const char* name) { QTest::mouseClick(Control(name), Qt::LeftButton); }
  void ClickRow(int row) {
    QListWidget* list = List();
    // A row scrolled out of view has its rectangle outside the viewport and the click would miss
    // it. The click goes to the viewport because that is the widget which receives the list's
    // mouse events.
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }
  // Converted to cp1251, the encoding in which names are looked up in the roster.
  std::string RowName(int row) { return ToCp1251(List()->item(row)->text()); }
  // The newest snapshot is the last in the file; the member must have at least one, as back()
  // needs an element.
  static double NewestEr(long long id) { return ReadSnapshots(AccountId::Require(std::to_string(id))).back().er; }

  static test::StatServerProcess* server_;
  static json* world_;
  std::unique_ptr<ClanWindow> window;
  std::vector<std::string> errorBoxes;
  std::vector<std::string> urls;
  int quits = 0;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

test::StatServerProcess* ClanWindowTest::server_ = nullptr;
json* ClanWindowTest::world_ = nullptr;

TEST_F(ClanWindowTest, CarriesEveryControlTheRoutinesLookUp) {
  // Built but never shown, so these checks cover what the constructor alone sets up.
  window = std::make_unique<ClanWindow>(nullptr);
  EXPECT_EQ(window->size(), QSize(750, 308));
  EXPECT_EQ(Control<QLabel>("img1")->pixmap().size(), window->size()) << "the background fills the window";
  // Every control lies whole inside the window (the bottom icons were cut off).
  for (const QWidget* control : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    EXPECT_TRUE(window->rect().contains(control->geometry())) << control->objectName().toStdString();
  // The statistics controls have names of their own from StatControlNames; the clan window's
  // additional ones are joined to them and looked up in one pass.
  QStringList names = StatControlNames();
  for (const char* own : {"img1", "lblklan_name", "lblallpl", "lbl_re", "txt1", "lst1", "img2", "lbl111", "lbl9",
                          "img3", "lbl7", "img10", "img4", "img9", "lbl8", "img_activity"})
    names << QString::fromUtf8(own);
  for (const QString& name : names) EXPECT_NE(window->findChild<QWidget*>(name), nullptr) << name.toStdString();
  EXPECT_TRUE(Control<QListWidget>("lst1")->isSortingEnabled());
  EXPECT_EQ(Control<QLineEdit>("txt1")->text(), QStringLiteral("Поиск"));
  EXPECT_FALSE(Control<QLabel>("img4")->pixmap().isNull());
  EXPECT_FALSE(Control<QLabel>("img1")->pixmap().isNull());
  EXPECT_EQ(test::FontColour(Control("lbl7")), QColor(148, 148, 148));
  // With the window hidden isVisible() would be false for both pictures; isVisibleTo() tells which
  // one would appear. The first tab starts active.
  EXPECT_TRUE(Control("img_tabon_1")->isVisibleTo(window.get()));
  EXPECT_FALSE(Control("img_tabon_2")->isVisibleTo(window.get()));
}

TEST_F(ClanWindowTest, EmptyClanShowsZeroRatingAndRefreshesNobody) {
  // The same zero under two locales: only the decimal sign of the rating may differ, a point or a
  // comma.
  const struct {
    QLocale locale;
    const char* rating;
  } cases[] = {{QLocale::c(), "РЭ - 0.00"}, {QLocale(QLocale::Russian, QLocale::Russia), "РЭ - 0,00"}};
  const long long id = ClanIdOf("VOID");
  ASSERT_TRUE(Members(id).empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rating);
    SetLocaleOverride(c.locale);
    // The tag is saved in lower case while the title and the label are expected as VOID, so the
    // window has to raise it. The random pick is on as well, which must cope with a list of no
    // entries.
    ChooseClan("void", id, true);
    messages.clear();
    Open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Бронтал  |  Клан: VOID"));
    EXPECT_EQ(Text("lblklan_name"), QStringLiteral("VOID"));
    EXPECT_EQ(Text("lblallpl"), QStringLiteral("Игроков: 0"));
    EXPECT_EQ(List()->count(), 0);
    EXPECT_EQ(Text("lbl_re"), QString::fromUtf8(c.rating));
    EXPECT_EQ(Text("lbl7"), QString()) << "the role label is not touched";
    EXPECT_EQ(test::ReadBytes(WorkPath(RosterFile(ClanId::Require(std::to_string(id))))), "");
    window->img4Click();
    EXPECT_EQ(messages, std::vector<std::string>{"Статистика 0\\0 игроков клана VOID\n\rобновлена и сохраненна!"});
    // Next and previous on an empty list must leave the row at -1 instead of selecting something
    // that does not exist.
    Click("img3");
    Click("img2");
    EXPECT_EQ(List()->currentRow(), -1);
  }
  EXPECT_TRUE(errorBoxes.empty());
}

TEST_F(ClanWindowTest, FortyFiveMembersFirstOrRandomPick) {
  const long long id = ClanIdOf("IRONW");
  const auto members = Members(id);
  ASSERT_EQ(members.size(), 45u);
  // The list is sorted and the world is not, so a row is traced to its account through the name.
  std::map<std::string, Member> byName;
  for (const auto& m : members) byName[m.name] = m;

  ChooseClan("IRONW", id, false);
  Open();
  EXPECT_EQ(Text("lblallpl"), QStringLiteral("Игроков: 45"));
  ASSERT_EQ(List()->count(), 45);
  // Sorted ignoring case, as the list box of the original system.
  for (int i = 1; i < 45; ++i)
    EXPECT_LE(List()->item(i - 1)->text().compare(List()->item(i)->text(), Qt::CaseInsensitive), 0);
  EXPECT_EQ(List()->currentRow(), 0);
  EXPECT_EQ(ClanState().currentMember, std::to_string(byName.at(RowName(0)).id));
  // The first opening loads every member's statistics for the rating.
  double sum = 0;
  for (const auto& m : members) {
    ASSERT_TRUE(fs::exists(WorkPath(SnapshotFile(AccountId::Require(std::to_string(m.id)))))) << m.name;
    // Safe to take the last snapshot here because the file's existence was asserted just before.
    sum += NewestEr(m.id);
  }
  EXPECT_EQ(Text("lbl_re"), QStringLiteral("РЭ - ") + QString::fromStdString(FormatFixed(sum / 45, 2)));
  // Guards the comparison above, which would also hold if all the ratings were zero.
  EXPECT_GT(sum, 0);
  EXPECT_EQ(Control<QComboBox>("cbb2")->count(), 1) << "the member's one snapshot is on show";
  EXPECT_TRUE(messages.empty());

  // Random pick: the picker's choice is selected and shown.
  ChooseClan("IRONW", id, true);
  // The picker receives the number of entries and its result is used as a row, so 17 must come
  // back as the current row.
  SetMemberPicker([](int count) {
    EXPECT_EQ(count, 45);
    return 17;
  });
  Open();
  EXPECT_EQ(List()->currentRow(), 17);
  EXPECT_EQ(ClanState().currentMember, std::to_string(byName.at(RowName(17)).id));
  // The clock's generator stays within the list.
  SetMemberPicker(nullptr);
  // Only some spread is asked for, as repeated rows are legitimate. Were the picks uniform and
  // independent, all six would agree once in 45 to the fifth power, about 184 million runs.
  std::set<int> rows;
  for (int i = 0; i < 6; ++i) {
    Open();
    ASSERT_GE(List()->currentRow(), 0);
    rows.insert(List()->currentRow());
  }
  EXPECT_GT(rows.size(), 1u) << "six random picks out of 45 all fell on one member";
  EXPECT_TRUE(errorBoxes.empty());
}

// The English interface: the roster keeps its Russian titles (its format),
// the window shows each read back to its role in English, and the search
// field's hint is known by its flag, not by its text.
TEST_F(ClanWindowTest, EnglishInterfaceShowsRolesTranslatedAndLeavesTheRosterAsWritten) {
  const long long id = ClanIdOf("IRONW");
  ChooseClan("IRONW", id, false);
  Open();  // written under Russian
  const std::string roster = RosterFile(ClanId::Require(std::to_string(id)));
  const std::string written = test::ReadBytes(roster);
  // The Russian window is gone before the language changes, so the next one builds all its texts
  // in English.
  window.reset();

  UseInterfaceLanguage(Language::English);
  Open();
  EXPECT_EQ(test::ReadBytes(roster), written) << "the English interface rewrote the roster differently";
  const auto members = Members(id);
  const struct {
    const char* role;
    const char* shown;
  } cases[] = {{"vice_leader", "Position: Executive Officer"},  // stored cut: "Заместитель командир"
               {"commander", "Position: Combat Officer"},
               {"leader", "Position: Commander"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.role);
    // Takes the first member with the role in the world's order; the name then leads to the row,
    // which is a different position.
    const auto member = std::find_if(members.begin(), members.end(), [&](const Member& m) { return m.role == c.role; });
    ASSERT_NE(member, members.end());
    const auto found = List()->findItems(QString::fromStdString(member->name), Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty());
    ClickRow(List()->row(found.first()));
    EXPECT_EQ(Text("lbl7").toStdString(), c.shown);
  }
  // The file still holds the Russian titles.
  EXPECT_NE(test::ReadBytes(roster).find(Utf8ToCp1251("Заместитель командир")), std::string::npos);
  EXPECT_EQ(test::ReadBytes(roster), written);

  // The flag and the text are checked side by side, because after typing the text alone can no
  // longer tell the hint from the user's own word.
  auto* search = Control<QLineEdit>("txt1");
  EXPECT_EQ(search->text(), QStringLiteral("Search"));
  EXPECT_TRUE(window->searchHintShown());
  QTest::mouseClick(search, Qt::LeftButton);
  EXPECT_EQ(search->text(), QString());
  EXPECT_FALSE(window->searchHintShown());
  // A typed text equal to the hint is the user's: a click keeps it.
  QTest::keyClicks(search, QStringLiteral("Search"));
  QTest::mouseClick(search, Qt::LeftButton);
  EXPECT_EQ(search->text(), QStringLiteral("Search"));
}

TEST_F(ClanWindowTest, RolesSearchAndStepping) {
  const long long id = ClanIdOf("IRONW");
  ChooseClan("IRONW", id, false);
  Open();
  const auto members = Members(id);
  // Gives -1 for a name that is not in the list; ClickRow needs an existing row.
  auto rowOf = [&](const std::string& name) {
    const auto found = List()->findItems(QString::fromStdString(name), Qt::MatchExactly);
    return found.isEmpty() ? -1 : List()->row(found.first());
  };
  const auto vice =
      std::find_if(members.begin(), members.end(), [](const Member& m) { return m.role == "vice_leader"; });
  ASSERT_NE(vice, members.end());
  ClickRow(rowOf(vice->name));
  EXPECT_EQ(Text("lbl7"), QStringLiteral("Должность: Заместитель командир"));
  EXPECT_EQ(ClanState().currentMember, std::to_string(vice->id));

  // The search box: the first click removes "Поиск", then the typed text finds XNICKX.
  auto* search = Control<QLineEdit>("txt1");
  EXPECT_EQ(search->text(), QStringLiteral("Поиск"));
  // Clearing the hint changes the text, and that change runs the search with nothing to look for.
  QTest::mouseClick(search, Qt::LeftButton);
  EXPECT_EQ(search->text(), QString());
  EXPECT_EQ(List()->currentRow(), 0) << "an empty search text selects the first entry";
  EXPECT_EQ(ClanState().currentMember, std::to_string(vice->id)) << "... without showing it";
  // The keys arrive one by one, so shorter beginnings of the word may select other rows on the
  // way; only the final row is checked. "nick" must find XNICKX, which takes a match inside the
  // name that ignores case.
  QTest::keyClicks(search, QStringLiteral("nick"));
  const int xnickx = rowOf("XNICKX");
  ASSERT_GE(xnickx, 0);
  EXPECT_EQ(List()->currentRow(), xnickx);
  EXPECT_EQ(Text("lbl7"), QStringLiteral("Должность: Полевой командир"));
  // The text is now "nickqqq", as the keys are added to what was typed before.
  QTest::keyClicks(search, QStringLiteral("qqq"));
  EXPECT_EQ(List()->currentRow(), xnickx) << "no match changes nothing";
  QTest::mouseClick(search, Qt::LeftButton);
  EXPECT_EQ(search->text(), QStringLiteral("nickqqq")) << "only the placeholder is removed by a click";

  // Previous on the first entry and next on the last change nothing.
  const int last = List()->count() - 1;
  ClickRow(last);
  const std::string lastMember = ClanState().currentMember;
  // The picture and the label beside it do the same step, so both are tried: img3 and lbl9 go
  // forward, img2 and lbl111 go back. From row 44 of 45 two steps forward stay at 44, and one back
  // gives 43.
  Click("img3");
  Click("lbl9");
  EXPECT_EQ(List()->currentRow(), last);
  EXPECT_EQ(ClanState().currentMember, lastMember);
  Click("img2");
  EXPECT_EQ(List()->currentRow(), last - 1);
  EXPECT_NE(ClanState().currentMember, lastMember);
  ClickRow(0);
  const std::string firstMember = ClanState().currentMember;
  Click("img2");
  Click("lbl111");
  EXPECT_EQ(List()->currentRow(), 0);
  EXPECT_EQ(ClanState().currentMember, firstMember);
  Click("lbl9");
  EXPECT_EQ(List()->currentRow(), 1);
  EXPECT_TRUE(errorBoxes.empty());
  EXPECT_TRUE(messages.empty());
}

TEST_F(ClanWindowTest, KeyboardSelectionShowsTheMember) {
  ChooseClan("OWLS", ClanIdOf("OWLS"), false);
  Open();
  // Sets a known row and member from which the arrow key moves.
  ClickRow(0);
  const std::string first = ClanState().currentMember;
  QTest::keyClick(List(), Qt::Key_Down);
  EXPECT_EQ(List()->currentRow(), 1);
  EXPECT_NE(ClanState().currentMember, first);
  // Checks through the roster that the member is the one of row 1, not merely a different one from
  // before.
  EXPECT_EQ(ClanState().currentMember,
            test::RosterAccountId(ClanId::Require(std::to_string(ClanIdOf("OWLS"))), RowName(1)));
  QTest::keyClick(List(), Qt::Key_Up);
  EXPECT_EQ(ClanState().currentMember, first);
}

TEST_F(ClanWindowTest, MemberWithoutSnapshotIsDownloadedWhenSelected) {
  const long long id = ClanIdOf("RUST");
  ChooseClan("RUST", id, false);
  Open();
  ASSERT_EQ(List()->count(), 7);
  const AccountId member = AccountId::Require(test::RosterAccountId(ClanId::Require(std::to_string(id)), RowName(3)));
  // The opening has already stored a snapshot for each member, so the file is removed to bring
  // back the state of a member never downloaded. Row 3 is not the selected one, which makes the
  // click a change of selection.
  fs::remove(WorkPath(SnapshotFile(member)));
  ClickRow(3);
  EXPECT_TRUE(fs::exists(WorkPath(SnapshotFile(member))));
  EXPECT_EQ(ReadSnapshots(member).size(), 1u);
  EXPECT_EQ(Control<QComboBox>("cbb1")->count(), 1);

  // A double click refreshes the member: new battles give a second snapshot
  // (a minute later, so its stamp differs).
  server_->Advance(std::stoll(member.str()), 2);
  // Within one second the second snapshot would replace the first, as both would have the same
  // stamp, and the count would stay at one.
  SetClock([] { return QDateTime::currentDateTime().addSecs(60); });
  QListWidget* list = List();
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(3)).center());
  EXPECT_EQ(ReadSnapshots(member).size(), 2u);
  EXPECT_EQ(Control<QComboBox>("cbb2")->count(), 2);
  // Index 1 of two is the newest snapshot, so the refresh moves the end date to what it has just
  // stored.
  EXPECT_EQ(Control<QComboBox>("cbb2")->currentIndex(), 1);
  EXPECT_TRUE(messages.empty()) << "the unchanged count is never told here";
  EXPECT_TRUE(errorBoxes.empty());
}

TEST_F(ClanWindowTest, RefreshAllReportsTheStoredSnapshots) {
  const long long id = ClanIdOf("OWLS");
  ChooseClan("owls", id, false);
  Open();
  ASSERT_EQ(List()->count(), 12);
  // A row other than the first, so that a refresh which fell back to the top of the list would be
  // noticed below.
  ClickRow(4);
  const std::string shown = ClanState().currentMember;
  const auto members = Members(id);
  // Two of the twelve members get new battles. The summary counts members with a stored snapshot,
  // not battles, so 1 and 3 battles together make 2\12.
  server_->Advance(members[0].id, 1);
  server_->Advance(members[5].id, 3);
  messages.clear();
  Click("img4");
  EXPECT_EQ(messages, std::vector<std::string>{"Статистика 2\\12 игроков клана OWLS\n\rобновлена и сохраненна!"});
  EXPECT_EQ(List()->currentRow(), 4) << "the remembered entry is shown again";
  EXPECT_EQ(ClanState().currentMember, shown);
  double sum = 0;
  // Members without new battles still enter the average with their earlier snapshot.
  for (const auto& m : members) sum += NewestEr(m.id);
  EXPECT_EQ(Text("lbl_re"), QStringLiteral("РЭ - ") + QString::fromStdString(FormatFixed(sum / 12, 2)));

  // Line 2 set: the opening refreshes all and reports it.
  ChooseClan("owls", id, false, true);
  // Only one member has changed since the last refresh, hence 1\12 in the message of the opening.
  server_->Advance(members[1].id, 1);
  messages.clear();
  Open();
  EXPECT_EQ(messages, std::vector<std::string>{"Статистика 1\\12 игроков клана OWLS\n\rобновлена и сохраненна!"});
  EXPECT_TRUE(errorBoxes.empty());
}

TEST_F(ClanWindowTest, ReadsTheRosterOncePerRewriteWhateverTheClicks) {
  const long long id = ClanIdOf("OWLS");
  const ClanId clan = ClanId::Require(std::to_string(id));
  // A roster from an earlier opening, which the rewrite reads to record
  // who joined and who left.
  fs::create_directory("klans");
  AppendRosterRecord(clan, {"Gone", "1", "x"});
  int reads = 0;
  // Reads of other clans' rosters are left out of the count.
  SetRosterReadObserver([&](const ClanId& read) { reads += read == clan ? 1 : 0; });
  // The chart buttons run their handlers up to this opener, which returns no window, so their use
  // of the roster is exercised without a chart on screen.
  SetChartOpener([](ChartContent, QComboBox*, QComboBox*, QWidget*) -> QWidget* { return nullptr; });
  ChooseClan("OWLS", id, false);
  Open();
  ASSERT_EQ(List()->count(), 12);
  EXPECT_EQ(reads, 1) << "the opening's rewrite";

  for (int row = 0; row < List()->count(); ++row) ClickRow(row);
  Click("img2");
  Click("img3");
  QTest::mouseClick(Control<QLineEdit>("txt1"), Qt::LeftButton);
  // The name is read from row 5 before typing starts, so the changing selection does not affect
  // the search text.
  QTest::keyClicks(Control<QLineEdit>("txt1"), QString::fromStdString(RowName(5).substr(0, 3)));
  Click("img4");
  Click("img_chart");
  Click("img_chart_clan");
  Click("img_activity");
  // The activity window is reached through a pointer that must be set by the click above before
  // its controls are used.
  ASSERT_NE(window->activityWindow(), nullptr);
  QTest::mouseClick(window->activityWindow()->ui().refreshAll, Qt::LeftButton);
  Click("img_activity");
  EXPECT_EQ(reads, 1) << "clicks, refresh-all, the charts and the activity window use the roster held";
  EXPECT_EQ(ClanState().currentMember, test::RosterAccountId(clan, RowName(List()->currentRow())));
  // Counted from zero again: showing the window makes it 1, and the new window's opening makes it
  // 2, with its refresh-all adding none.
  reads = 0;

  // Shown again, the window rewrites the roster once more; so does a new
  // window whose opening refreshes all.
  window->hide();
  window->show();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(reads, 1);
  ChooseClan("OWLS", id, false, true);
  Open();
  EXPECT_EQ(reads, 2);
  EXPECT_TRUE(errorBoxes.empty());
}

TEST_F(ClanWindowTest, ProfileBackAndClose) {
  const long long id = ClanIdOf("TRAK");
  ChooseClan("TRAK", id, false);
  QWidget mainMenu;
  window = std::make_unique<ClanWindow>(&mainMenu);
  window->show();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  ClickRow(2);
  // The address is built from the site host and the member on show, and it is caught by the opener
  // set in SetUp.
  Click("img10");
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0], "http://" + server_->hostPort() + "/community/accounts/" + ClanState().currentMember);
  Click("img9");
  EXPECT_TRUE(mainMenu.isVisible());
  EXPECT_FALSE(window->isVisible());
  // Going back only hides the window and shows the menu; closing the window, tried next, is what
  // quits.
  EXPECT_EQ(quits, 0);
  window->show();
  QCoreApplication::processEvents();
  window->close();
  EXPECT_EQ(quits, 1);
}

TEST_F(ClanWindowTest, FailedClanDownloadIsReported) {
  // The server says the clan does not exist: that, not the guessed reasons.
  ChooseClan("GONE", 99999999, false);
  Open();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Не удалось загрузить состав клана!\n\r\n\rПричина: клан не найден.");
  // The label keeps the text it has before a roster is loaded, as no member count was received.
  EXPECT_EQ(Text("lblallpl"), QStringLiteral("PL_NUM"));
  // The title comes from the saved choice, so it is set even when the download fails.
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Бронтал  |  Клан: GONE"));
}

TEST_F(ClanWindowTest, ClanDocumentWithoutMemberCountStopsTheOpening) {
  test::HttpTestServer fake;
  // The reply has status 200 and an error body, so the download itself succeeds and the failure
  // comes from reading the document. That is why an error box is expected here and not a message.
  fake.server().Get(R"(/community/clans/556/api/1.0/)", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\n  \"status\": \"error\", \n  \"error\": {\n    \"code\": 404\n  }\n}\n", "application/json");
  });
  // The address is known only once the fake has started, and it must be in place before Open
  // begins downloading.
  setenv("BRONTAL_API_HOST", fake.Start().c_str(), 1);
  // A roster left from before stays as it was.
  fs::create_directory("klans");
  AppendRosterRecord("556", {"OLD", "1", "x"});
  ChooseClan("BROKEN", 556, false);
  Open();
  EXPECT_EQ(errorBoxes.size(), 1u);
  EXPECT_EQ(List()->count(), 0);
  EXPECT_EQ(Text("lblallpl"), QStringLiteral("PL_NUM"));
  EXPECT_EQ(ReadRoster("556").size(), 1u);
}

// A clan whose second member's account cannot be downloaded: the rating is
// still computed, that member counting like one without snapshots.
TEST_F(ClanWindowTest, MemberWhoseDownloadFailsDoesNotStopTheRating) {
  const long long rustId = ClanIdOf("RUST");
  const Member good = Members(rustId).front();
  // A genuine document is fetched from the simulated server and later replayed by the fake, so the
  // good member gets real counters.
  const std::string accountDoc = ServedAccountDocument(good.id);
  ASSERT_FALSE(accountDoc.empty());

  // Declared after the member and the document which its handlers capture by reference, so it is
  // destroyed before them.
  test::HttpTestServer fake;
  fake.server().Get(R"(/community/clans/555/api/1.0/)", [&](const httplib::Request&, httplib::Response& res) {
    // The names fix the sorted order: AAA_good is row 0 and is selected at opening, ZZZ_gone is
    // row 1.
    res.set_content(test::ClanDocument(2, test::MemberLines(std::to_string(good.id), "leader", "AAA_good") +
                                              test::MemberLines("999", "private", "ZZZ_gone")),
                    "application/json");
  });
  fake.server().Get(R"(/community/accounts/(\d+)/api/1.0/)", [&](const httplib::Request& req, httplib::Response& res) {
    // The first group of the pattern is the account id from the path, which decides between the
    // stored document and a 404.
    if (req.matches[1] == std::to_string(good.id)) {
      res.set_content(accountDoc, "application/json");
    } else {
      res.status = 404;
    }
  });
  const std::string host = fake.Start();
  setenv("BRONTAL_API_HOST", host.c_str(), 1);
  ChooseClan("MIX", 555, false);
  Open();
  ASSERT_EQ(List()->count(), 2);
  EXPECT_TRUE(fs::exists(WorkPath(SnapshotFile(AccountId::Require(std::to_string(good.id))))));
  EXPECT_FALSE(fs::exists(WorkPath(SnapshotFile("999"))));
  // The sum is divided by both members although only one has a rating: 1200 for the good member
  // would show as 600.
  EXPECT_EQ(Text("lbl_re"), QStringLiteral("РЭ - ") + QString::fromStdString(FormatFixed(NewestEr(good.id) / 2, 2)));
  EXPECT_TRUE(errorBoxes.empty());
  // Selecting the member whose download fails tells so; the rest stays.
  messages.clear();
  // Without a snapshot the selection tries the download again, and this time its failure is told.
  ClickRow(1);
  ASSERT_EQ(messages.size(), 1u);
  // rfind with position 0 finds the text only at the start, so this checks how the message begins
  // and leaves the rest open.
  EXPECT_EQ(messages[0].rfind("Не удалось обновить статистику!", 0), 0u);
  // The role and the current member come from the roster, so they change to the clicked entry
  // although its statistics are missing.
  EXPECT_EQ(Text("lbl7"), QStringLiteral("Должность: Солдат"));
  EXPECT_EQ(ClanState().currentMember, "999");
}

// A member whose account document comes back with 200 but is an error reply
// (no battles label) is a failed refresh, as in the player window: its message,
// never an error box, and the opening, the rating and refresh-all go on.
TEST_F(ClanWindowTest, MemberWithAnErrorReplyIsAFailedRefresh) {
  const long long rustId = ClanIdOf("RUST");
  const Member good = Members(rustId).front();
  const std::string accountDoc = ServedAccountDocument(good.id);
  ASSERT_FALSE(accountDoc.empty());

  test::HttpTestServer fake;
  fake.server().Get(R"(/community/clans/557/api/1.0/)", [&](const httplib::Request&, httplib::Response& res) {
    // Here the failing member is named to sort first, the reverse of the test before, so the
    // opening itself selects it.
    res.set_content(test::ClanDocument(2, test::MemberLines("998", "private", "AAA_err") +
                                              test::MemberLines(std::to_string(good.id), "leader", "ZZZ_good")),
                    "application/json");
  });
  fake.server().Get(R"(/community/accounts/(\d+)/api/1.0/)", [&](const httplib::Request& req, httplib::Response& res) {
    if (req.matches[1] == std::to_string(good.id)) {
      res.set_content(accountDoc, "application/json");
    } else {
      res.set_content("{\n  \"status\": \"error\", \n  \"error\": {\n    \"code\": 404\n  }\n}\n", "application/json");
    }
  });
  setenv("BRONTAL_API_HOST", fake.Start().c_str(), 1);
  const std::string failed =
      "Не удалось обновить статистику!\n\r\n\rВозможные причины:\n\r1. Нет подключения к интернету\n\r2. Не правильно "
      "указан URL игрока\n\r3. Нет доступа к сайту WOT";

  // The error member sorts first and is shown at opening.
  ChooseClan("MIX", 557, false);
  Open();
  ASSERT_EQ(List()->count(), 2);
  EXPECT_EQ(List()->currentRow(), 0);
  EXPECT_EQ(ClanState().currentMember, "998");
  // Exactly one message, from selecting the member; the pass over the members for the rating adds
  // none of its own.
  EXPECT_EQ(messages, std::vector<std::string>{failed});
  EXPECT_FALSE(fs::exists(WorkPath(SnapshotFile("998"))));
  // The failing member counts as zero but still divides the sum by two.
  EXPECT_EQ(Text("lbl_re"), QStringLiteral("РЭ - ") + QString::fromStdString(FormatFixed(NewestEr(good.id) / 2, 2)));
  EXPECT_TRUE(errorBoxes.empty());

  // A click on it and a double click: the same message each time, nothing stored.
  messages.clear();
  ClickRow(0);
  EXPECT_EQ(messages, std::vector<std::string>{failed});
  messages.clear();
  QListWidget* list = List();
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
  EXPECT_EQ(messages, std::vector<std::string>{failed});
  EXPECT_FALSE(fs::exists(WorkPath(SnapshotFile("998"))));

  // Refresh-all leaves it out of the count, goes on and ends with its summary.
  // (The good member's document is the same as before: unchanged, not counted.)
  messages.clear();
  window->img4Click();
  // back() needs an element, so an empty list of messages ends the test here.
  ASSERT_FALSE(messages.empty());
  // Only the last message is compared: failures may be told during the pass, but the summary has
  // to close it.
  EXPECT_EQ(messages.back(), "Статистика 0\\2 игроков клана MIX\n\rобновлена и сохраненна!");
  EXPECT_EQ(List()->currentRow(), 0);
  EXPECT_TRUE(errorBoxes.empty());
}

// The clan window's tabs clicked where a user clicks, and both dates chosen in
// the lists' own drop-downs (their `activated` signal).
TEST_F(ClanWindowTest, TabClicksAndDatesChosenInTheListsOwnDropDowns) {
  const long long id = ClanIdOf("RUST");
  ChooseClan("RUST", id, false);
  Open();
  ASSERT_GE(List()->count(), 1);
  const std::string member = ClanState().currentMember;
  // Two more snapshots of the member on show, a minute apart.
  for (int i = 1; i <= 2; ++i) {
    // The first turn adds 3 at one minute ahead, the second 6 at two minutes ahead, so the three
    // snapshots differ in counters and in stamp.
    server_->Advance(std::stoll(member), 3 * i);
    // The turn number is captured by value because the clock function stays in use after the loop
    // variable is gone.
    SetClock([i] { return QDateTime::currentDateTime().addSecs(60 * i); });
    window->lst1DblClick();
  }
  auto* start = Control<QComboBox>("cbb1");
  auto* end = Control<QComboBox>("cbb2");
  ASSERT_EQ(end->count(), 3);
  // With three snapshots the window compares the last two by default, rows 1 and 2.
  ASSERT_EQ(start->currentIndex(), 1);
  ASSERT_EQ(end->currentIndex(), 2);
  const auto snapshots = ReadSnapshots(AccountId::Require(member));
  // Builds the text expected in lbl1, the start counter and the gain since then: counters of 100
  // and 106 give "100 +6".
  auto battles = [&](int from, int to) {
    return std::to_string(snapshots[static_cast<size_t>(from)].battles) + " +" +
           std::to_string(snapshots[static_cast<size_t>(to)].battles - snapshots[static_cast<size_t>(from)].battles);
  };

  // The tabs, clicked on whatever lies on top at their centres.
  auto clickTab = [&](int n) {
    // Tabs are numbered from 1 and the array from 0. The centre is in window coordinates, so
    // childAt can name the topmost widget there, and mapFrom turns the point into that widget's
    // own coordinates for the click.
    const QPoint centre = window->ui().stat.tabs[static_cast<size_t>(n - 1)]->geometry().center();
    QWidget* target = window->childAt(centre);
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window.get(), centre));
  };
  auto shown = [&](const char* name) { return Control(name)->isVisibleTo(window.get()); };
  const struct {
    int tab;
    bool row5, row6;
  } tabs[] = {{2, true, true}, {3, false, false}, {1, true, false}, {4, false, false}};
  // The window opens on tab 1, so the order 2, 3, 1, 4 makes each click a real change and also
  // proves that tab 1 can be returned to.
  for (const auto& t : tabs) {
    SCOPED_TRACE(t.tab);
    clickTab(t.tab);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(shown(("img_tabon_" + std::to_string(n)).c_str()), n == t.tab) << n;
    EXPECT_EQ(shown("lbl1"), t.tab != 4);
    EXPECT_EQ(shown("lblr_11"), t.tab == 4);
    // The row5 and row6 values count only for tabs 1 to 3; tab 4 swaps lbl1 for lblr_11 and its
    // pair is not compared.
    if (t.tab != 4) {
      EXPECT_EQ(shown("lbl5"), t.row5);
      EXPECT_EQ(shown("lbl6"), t.row6);
    }
  }
  clickTab(1);
  EXPECT_EQ(Text("lbl1").toStdString(), battles(1, 2));

  // An end before the start moves the start; a start after the end moves the end.
  test::ChooseInList(end, 0);
  // The start stood at 1, after the chosen end 0, so it is pulled down to 0 and the gain becomes
  // +0.
  EXPECT_EQ(start->currentIndex(), 0);
  EXPECT_EQ(Text("lbl1").toStdString(), battles(0, 0));
  // An end later than the start leaves the start alone, so the gain now spans all three snapshots.
  test::ChooseInList(end, 2);
  EXPECT_EQ(start->currentIndex(), 0);
  EXPECT_EQ(Text("lbl1").toStdString(), battles(0, 2));
  // The date is chosen while the rating tab is on top; the battles are read after returning to tab
  // 1, which shows that the choice reached the hidden labels too.
  clickTab(4);
  test::ChooseInList(start, 2);
  EXPECT_EQ(end->currentIndex(), 2);
  EXPECT_TRUE(shown("img_tabon_4")) << "the rating tab stays active";
  clickTab(1);
  EXPECT_EQ(Text("lbl1").toStdString(), battles(2, 2));
  EXPECT_TRUE(errorBoxes.empty());
}

// The member on show with three snapshots of one stamp (a clock set back):
// each is chosen in the drop-downs by its row and shows its own counters.
TEST_F(ClanWindowTest, SnapshotsWithOneStampAreEachChosenInTheDropDowns) {
  const long long id = ClanIdOf("RUST");
  ChooseClan("RUST", id, false);
  Open();
  ASSERT_GE(List()->count(), 1);
  const AccountId member = AccountId::Require(ClanState().currentMember);
  // One real record is copied three times, so the stamps are identical and only the battles tell
  // the rows apart.
  TStatRecord record = ReadSnapshots(member).back();
  std::vector<TStatRecord> records;
  // Gains that differ for each pair: 5 from row 0 to 1, 4 from row 1 to 2, so a mixed-up row shows
  // in the label.
  for (const int more : {0, 5, 9}) {
    records.push_back(record);
    records.back().battles = record.battles + more;
  }
  test::WriteSnapshots(ClanState().currentMember, records);
  // The file was replaced behind the window, so the click handler is run to read the member's
  // snapshots again.
  window->lst1Click();
  auto* start = Control<QComboBox>("cbb1");
  auto* end = Control<QComboBox>("cbb2");
  ASSERT_EQ(end->count(), 3);
  const struct { int start, end; } choices[] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {1, 2}};
  for (const auto& c : choices) {
    SCOPED_TRACE(testing::Message() << c.start << ", " << c.end);
    // The end is chosen first. Going from (2, 2) to (0, 1), end 1 pulls the start down to 1, and
    // start 0 then leaves the end in place; in the opposite order the end's choice could still
    // move a start already set.
    test::ChooseInList(end, c.end);
    test::ChooseInList(start, c.start);
    const std::int32_t from = records[static_cast<size_t>(c.start)].battles;
    const std::int32_t to = records[static_cast<size_t>(c.end)].battles;
    // For rows 1 and 2 with a base of 100 battles this is "105 +4".
    EXPECT_EQ(Text("lbl1").toStdString(), std::to_string(from) + " +" + std::to_string(to - from));
    // The text is the same for all three rows, so it confirms the stamp only; which row was taken
    // is proved by the counters above.
    EXPECT_EQ(ToCp1251(start->currentText()), record.stamp);
  }
  EXPECT_TRUE(errorBoxes.empty());
}

}  // namespace
}  // namespace brontal

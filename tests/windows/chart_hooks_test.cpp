// The chart icons of the player and clan windows: each opens the chart of
// what the window shows, whose band follows the window's own period, and
// whose figures are those the tabs print for the same snapshots.
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/locale_text.h"
#include "presentation/chart_series.h"
#include "presentation/snapshot_figures.h"
#include "store/paths.h"
#include "store/roster.h"
#include "store/saved_lists.h"
#include "store/settings.h"
#include "store/stat_record.h"
#include "support/statserver_process.h"
#include "tests/support/chart_reference.h"
#include "tests/support/snapshot_files.h"
#include "tests/support/temp_work_dir.h"
#include "windows/chart_opener.h"
#include "windows/chart_window.h"
#include "windows/clan_window.h"
#include "windows/handler_guard.h"
#include "windows/main_menu_window.h"
#include "windows/player_window.h"
#include "windows/texts.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;
using Range = std::optional<std::pair<double, double>>;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

template <typename T = QWidget>
T* Find(QWidget* window, const char* name) {
  auto* control = window->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(control, nullptr) << name;
  return control;
}

ChartWindow* ClickChartIcon(QWidget* window, const char* icon) {
  QTest::mouseClick(Find(window, icon), Qt::LeftButton);
  Settle();
  const auto charts = window->findChildren<ChartWindow*>(Qt::FindDirectChildrenOnly);
  EXPECT_EQ(charts.size(), 1);
  return charts.isEmpty() ? nullptr : charts.front();
}

// The user's choice in a date list (the list's activated signal).
void Choose(QWidget* window, const char* list, int index) {
  auto* box = Find<QComboBox>(window, list);
  box->setCurrentIndex(index);
  emit box->activated(index);
}

std::vector<TStatRecord> FiveSnapshots() {
  std::vector<TStatRecord> records;
  const int battles[] = {0, 10, 25, 40, 41};
  for (int i = 0; i < 5; ++i) {
    TStatRecord r;
    r.stamp = "0" + std::to_string(i + 1) + ".03.2013 [9:05:03]";
    r.battles = battles[i];
    r.wins = battles[i] * 2 / 3;
    r.losses = battles[i] - r.wins;
    r.survived = battles[i] / 3;
    r.damage = 700 * battles[i];
    r.total_xp = 650 * battles[i];
    r.er = 900 + 17.25 * i;
    records.push_back(r);
  }
  return records;
}

class ChartHooksTest : public test::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    SetLocaleOverride(QLocale(QLocale::Russian));
    SetErrorBoxPresenter([this](const QString& text) { errorBoxes.push_back(text.toStdString()); });
    SetQuitter([] {});
    fs::create_directory("players");
  }
  // The chosen player nick_1 (id 42) with these snapshots.
  static void ChoosePlayerWith(const std::vector<TStatRecord>& records) {
    test::WriteSnapshots("42", records);
    test::WriteBytes(kPlayerListFile, "");
    AppendListRecord(kPlayerListFile, "nick_1", "42");
    WriteAllSettings({"0", "0", "0", "0", "nick_1", "-", "0"});
  }
  std::vector<std::string> errorBoxes;
};

TEST_F(ChartHooksTest, PlayerChartFollowsThePeriodAndAgreesWithTheTabs) {
  const std::vector<TStatRecord> records = FiveSnapshots();
  ChoosePlayerWith(records);
  MainMenuWindow menu;
  PlayerWindow window(&menu);
  window.show();
  Settle();
  ChartWindow* chart = ClickChartIcon(&window, "img_chart");
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->windowTitle(), U("Бронтал  |  График: NICK_1"));
  const std::vector<double> x = test::MakeSnapshotAxis(records).x;
  EXPECT_EQ(chart->BandRange(), Range({x[3], x[4]}));  // the window's default period
  Choose(&window, "cbb1", 1);
  EXPECT_EQ(chart->BandRange(), Range({x[1], x[4]}));
  Choose(&window, "cbb2", 0);  // before the start: the period rule moves the start too
  EXPECT_EQ(chart->BandRange(), Range({x[0], x[0]}));

  // Series 1 the win share, series 2 the survival share.
  chart->ui().firstSeries->setCurrentIndex(1);
  chart->ui().secondSeries->setCurrentIndex(5);
  emit chart->ui().secondSeries->activated(5);
  const QList<QPointF> wins = chart->ShownPoints(0);
  const QList<QPointF> survived = chart->ShownPoints(1);
  ASSERT_EQ(wins.size(), 5);
  ASSERT_EQ(survived.size(), 5);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    Choose(&window, "cbb2", 4);
    Choose(&window, "cbb1", k);
    // The general tab's start shares are the chart's points of snapshot k.
    const QString winsRow = Find<QLabel>(&window, "lbl2")->text();
    const QString survivedRow = Find<QLabel>(&window, "lbl5")->text();
    EXPECT_TRUE(winsRow.contains(QStringLiteral("[ ") + FigureText(wins[k].y(), SnapshotFigure::WinShare) +
                                 QStringLiteral(" ")))
        << winsRow.toStdString();
    EXPECT_TRUE(survivedRow.contains(QStringLiteral("[ ") + FigureText(survived[k].y(), SnapshotFigure::SurvivalShare) +
                                     QStringLiteral(" ")))
        << survivedRow.toStdString();
    chart->HoverAt(k);
    EXPECT_TRUE(chart->HoverText().contains(U("% побед: ") + FigureText(wins[k].y(), SnapshotFigure::WinShare)));
  }
  // Clicking the icon again opens a new chart in place of the old one.
  ChartWindow* again = ClickChartIcon(&window, "img_chart");
  EXPECT_NE(again, nullptr);
  EXPECT_TRUE(errorBoxes.empty());
}

// The program itself does not link the chart window: it loads it at the
// first chart. A program without the module says so and opens nothing.
TEST_F(ChartHooksTest, WithoutTheChartModuleTheIconSaysSoAndTheWindowGoesOn) {
  ChoosePlayerWith(FiveSnapshots());
  MainMenuWindow menu;
  PlayerWindow window(&menu);
  window.show();
  Settle();
  for (const QString& path : ChartModulePaths()) ASSERT_FALSE(QFileInfo::exists(path)) << path.toStdString();
  const ChartOpener linked = SetChartOpener(nullptr);
  QTest::mouseClick(Find(&window, "img_chart"), Qt::LeftButton);
  Settle();
  EXPECT_TRUE(window.findChildren<ChartWindow*>().isEmpty());
  EXPECT_EQ(messages, std::vector<std::string>{texts::kChartModuleMissing});
  EXPECT_TRUE(window.isVisible());
  // Once the chart code is there, the same icon opens the chart.
  SetChartOpener(linked);
  EXPECT_NE(ClickChartIcon(&window, "img_chart"), nullptr);
  EXPECT_TRUE(errorBoxes.empty());
}

class ClanChartHooksTest : public ChartHooksTest {
 protected:
  static void SetUpTestSuite() { server_ = new test::StatServerProcess(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    ChartHooksTest::SetUp();
    for (const char* name : {"BRONTAL_API_HOST", "BRONTAL_SITE_HOST"}) setenv(name, server_->hostPort().c_str(), 1);
  }
  void TearDown() override {
    for (const char* name : {"BRONTAL_API_HOST", "BRONTAL_SITE_HOST"}) unsetenv(name);
    ChartHooksTest::TearDown();
  }
  static test::StatServerProcess* server_;
};
test::StatServerProcess* ClanChartHooksTest::server_ = nullptr;

TEST_F(ClanChartHooksTest, MemberAndClanCharts) {
  // The smallest clan of the server's world.
  const nlohmann::json world = server_->World();
  long long clanId = 0;
  std::string tag;
  size_t fewest = SIZE_MAX;
  for (const auto& c : world["clans"]) {
    size_t count = 0;
    for (const auto& p : world["players"])
      if (!p["clan_id"].is_null() && p["clan_id"].get<long long>() == c["id"].get<long long>()) ++count;
    if (count > 0 && count < fewest) {
      fewest = count;
      clanId = c["id"].get<long long>();
      tag = c["abbreviation"].get<std::string>();
    }
  }
  ASSERT_GT(clanId, 0);
  // One member already has two older snapshots; the opening refreshes the others.
  std::string first;
  for (const auto& p : world["players"])
    if (!p["clan_id"].is_null() && p["clan_id"].get<long long>() == clanId) {
      first = std::to_string(p["id"].get<long long>());
      break;
    }
  std::vector<TStatRecord> older = FiveSnapshots();
  older.resize(2);
  test::WriteSnapshots(first, older);
  test::WriteBytes(kClanListFile, "");
  AppendListRecord(kClanListFile, tag, std::to_string(clanId));
  WriteAllSettings({"0", "0", "0", "0", "", tag, "0"});

  ClanWindow window(nullptr);
  window.show();
  Settle();
  auto* list = Find<QListWidget>(&window, "lst1");
  ASSERT_GT(list->count(), 0);
  // The member on show.
  ChartWindow* member = ClickChartIcon(&window, "img_chart");
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->windowTitle(),
            U("Бронтал  |  График: ") + FromCp1251(UpperLatin(ToCp1251(list->currentItem()->text()))));
  // The clan: the mean of the members' latest er on each date, members' files as they are.
  ChartWindow* clan = ClickChartIcon(&window, "img_chart_clan");
  ASSERT_NE(clan, nullptr);
  EXPECT_EQ(clan->windowTitle(), U("Бронтал  |  График: ") + FromCp1251(UpperLatin(tag)));
  std::vector<std::vector<TStatRecord>> files;
  for (const auto& r : ReadRoster(ClanId::Require(std::to_string(clanId)))) {
    const AccountId id = AccountId::Require(r.accountId);
    if (fs::exists(SnapshotFile(id))) files.push_back(ReadSnapshots(id));
  }
  const std::vector<ClanRatingPoint> expected = test::ClanRatingOverTime(files);
  ASSERT_EQ(expected.size(), 3u);  // the two older dates and today
  const QList<QPointF> rating = clan->ShownPoints(0);
  const QList<QPointF> counts = clan->ShownPoints(1);
  ASSERT_EQ(rating.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rating[i].y(), expected[static_cast<size_t>(i)].rating);
    EXPECT_EQ(counts[i].y(), expected[static_cast<size_t>(i)].members);
  }
  EXPECT_EQ(counts[0].y(), 1);
  EXPECT_EQ(counts[2].y(), static_cast<double>(files.size()));
  EXPECT_TRUE(errorBoxes.empty());
}

}  // namespace
}  // namespace brontal

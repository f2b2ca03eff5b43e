// The chart window on real snapshot files: its series against the figures of
// the records, the sentence for 0 or 1 snapshots, the band that follows both
// date lists, the hover marker, CSV and PNG export through the save seam, and
// the clan rating over time.
#include "windows/chart_window.h"

#include <sys/resource.h>

#include <QApplication>
#include <QCategoryAxis>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QTimeZone>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/locale_text.h"
#include "platform/translation.h"
#include "presentation/chart_series.h"
#include "presentation/snapshot_csv.h"
#include "presentation/snapshot_figures.h"
#include "store/paths.h"
#include "store/stat_record.h"
#include "tests/support/chart_reference.h"
#include "tests/support/choose_in_list.h"
#include "tests/support/snapshot_files.h"
#include "tests/support/temp_work_dir.h"
#include "windows/chart_content.h"
#include "windows/chart_export.h"
#include "windows/clickable_picture.h"
#include "windows/handler_guard.h"
#include "windows/message_window.h"
#include "windows/period.h"

namespace brontal {
namespace {

namespace fs = std::filesystem;
using test::ChooseInList;
using test::WriteSnapshots;
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

std::string Stamp(int day, int hour = 9) {
  return (day < 10 ? "0" : "") + std::to_string(day) + ".03.2013 [" + std::to_string(hour) + ":05:03]";
}

TStatRecord Snap(int day, std::int32_t battles, std::int32_t wins, std::int32_t survived, std::int32_t damage,
                 std::int32_t totalXp, double er) {
  return test::Snapshot(Stamp(day), battles, wins, survived, damage, totalXp, er);
}

class ChartWindowTest : public test::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    SetLocaleOverride(QLocale(QLocale::Russian));
    SetClock([] { return QDateTime(QDate(2026, 12, 31), QTime(10, 0)); });
    SetErrorBoxPresenter([this](const QString& text) { errorBoxes.push_back(text.toStdString()); });
    SetSavePathAsker([this](QWidget*, const QString&, const QString& defaultPath, const QString&) {
      askedDefaults << defaultPath;
      return answer;
    });
    owner = std::make_unique<QWidget>();
    start = new QComboBox(owner.get());
    end = new QComboBox(owner.get());
  }
  void TearDown() override {
    owner.reset();
    WorkDirTest::TearDown();
  }

  // The owner's date lists as the period selection fills them.
  void FillLists(const std::vector<TStatRecord>& records, int startIndex, int endIndex) {
    for (QComboBox* list : {start, end}) {
      list->clear();
      for (const auto& r : records) list->addItem(FromCp1251(r.stamp));
    }
    start->setCurrentIndex(startIndex);
    end->setCurrentIndex(endIndex);
  }

  ChartWindow* OpenAccount(const std::vector<TStatRecord>& records, const AccountId& id = "42") {
    WriteSnapshots(id.str(), records);
    ChartWindow* window = OpenChartWindow(AccountChart("nick_1", id), start, end, owner.get());
    QApplication::processEvents();
    return window;
  }

  // The rectangle of snapshot i's x in the chart's coordinates.
  static double XPosition(ChartWindow* window, double x) {
    return window->ui().view->chart()->mapToPosition({x, 0}, window->ui().view->chart()->series().first()).x();
  }

  std::unique_ptr<QWidget> owner;
  QComboBox* start = nullptr;
  QComboBox* end = nullptr;
  QString answer;
  QStringList askedDefaults;
  std::vector<std::string> errorBoxes;
};

struct FileCase {
  const char* name;
  std::vector<TStatRecord> records;
};

std::vector<FileCase> FileCases() {
  return {
      {"no_snapshots", {}},
      {"one_snapshot", {Snap(1, 1500, 800, 500, 1500000, 1200000, 1023.5)}},
      {"two_snapshots",
       {Snap(1, 1500, 800, 500, 1500000, 1200000, 1023.5), Snap(2, 1525, 812, 505, 1520000, 1215010, 1031.25)}},
      {"five_snapshots",
       {Snap(1, 0, 0, 0, 0, 0, 0), Snap(2, 1, 1, 1, 700, 600, 1500.25), Snap(3, 2, 1, 1, 900, 1000, 900.5),
        Snap(4, 4, 3, 2, 1000, 1800, 950), Snap(5, 8, 4, 8, 4000, 3760, 1010.1)}},
      {"zero_battles", {Snap(1, 0, 0, 0, 0, 0, 0), Snap(2, 0, 0, 0, 0, 0, 0)}},
      {"huge_values", {Snap(1, kMax, kMax, kMax, kMax, kMax, 99999.99), Snap(2, 1, 1, 0, kMax, kMax, 0.01)}},
  };
}

TEST_F(ChartWindowTest, EverySeriesIsTheFiguresOfTheRecordsForATableOfFiles) {
  for (const auto& c : FileCases()) {
    SCOPED_TRACE(c.name);
    ChartWindow* window = OpenAccount(c.records);
    EXPECT_EQ(window->windowTitle(), U("Бронтал  |  График: NICK_1"));
    const bool plot = c.records.size() >= 2;
    EXPECT_EQ(!window->ui().view->isHidden(), plot);
    EXPECT_EQ(!window->ui().sentence->isHidden(), !plot);
    if (!plot) continue;
    const test::SnapshotAxis axis = test::MakeSnapshotAxis(c.records);
    ASSERT_TRUE(axis.byDate);
    for (int first = 0; first < 5; ++first) {
      window->ui().firstSeries->setCurrentIndex(first);
      window->ui().secondSeries->setCurrentIndex((first + 1) % 5 + 1);
      emit window->ui().firstSeries->activated(first);
      for (int slot = 0; slot < 2; ++slot) {
        const SnapshotFigure figure = kSnapshotFigures[static_cast<size_t>(slot == 0 ? first : (first + 1) % 5)];
        const QList<QPointF> points = window->ShownPoints(slot);
        ASSERT_EQ(points.size(), static_cast<qsizetype>(c.records.size()));
        for (size_t i = 0; i < c.records.size(); ++i) {
          EXPECT_EQ(points[static_cast<qsizetype>(i)].x(), axis.x[i]);
          EXPECT_EQ(points[static_cast<qsizetype>(i)].y(), Figure(c.records[i], figure))
              << FigureName(figure).toStdString() << " of snapshot " << i;
        }
      }
    }
    // "нет" as the second series leaves one series and one axis.
    window->ui().secondSeries->setCurrentIndex(0);
    emit window->ui().secondSeries->activated(0);
    EXPECT_FALSE(window->ShownPoints(0).isEmpty());
    EXPECT_TRUE(window->ShownPoints(1).isEmpty());
    window->close();
  }
}

TEST_F(ChartWindowTest, ALongFileDrawsEachColumnsExtremesAndHoversExactValues) {
  std::vector<TStatRecord> records;
  for (int i = 0; i < 6000; ++i) {
    TStatRecord r =
        Snap(1, 1000 + i, 500 + i / 2 + (i % 13), 300, 900000 + 800 * i, 700000 + 750 * i, 900 + (i * 37) % 400);
    r.stamp = Utf8ToCp1251("снимок " + std::to_string(i));  // not a date: the axis goes by stamp
    records.push_back(r);
  }
  ChartWindow* window = OpenAccount(records);
  EXPECT_FALSE(window->content().byDate);
  const QList<QPointF> drawn = window->ShownPoints(0);
  EXPECT_LT(drawn.size(), 3000);
  EXPECT_GT(drawn.size(), 680);
  for (const QPointF& p : drawn) {
    const auto i = static_cast<size_t>(p.x());
    ASSERT_EQ(p.x(), static_cast<double>(i));
    EXPECT_EQ(p.y(), records[i].er);
  }
  const auto [low, high] = std::minmax_element(records.begin(), records.end(),
                                               [](const TStatRecord& a, const TStatRecord& b) { return a.er < b.er; });
  for (const auto it : {low, high}) {
    const double x = static_cast<double>(it - records.begin());
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [x](const QPointF& p) { return p.x() == x; }));
  }
  window->HoverAt(4321);
  EXPECT_EQ(window->HoverText(),
            FromCp1251(records[4321].stamp) + U("\nРЭ: ") + FigureText(records[4321].er, SnapshotFigure::Er) +
                U("\n% побед: ") +
                FigureText(Figure(records[4321], SnapshotFigure::WinShare), SnapshotFigure::WinShare));
}

TEST_F(ChartWindowTest, NoneOrOneSnapshotGivesAPlainSentence) {
  ChartWindow* none = OpenAccount({});
  EXPECT_EQ(none->ui().sentence->text(), U("Сохраненных снимков статистики нет: графику нечего показать."));
  EXPECT_TRUE(none->ui().saveCsv->isHidden());
  EXPECT_TRUE(none->ui().savePng->isHidden());
  ChartWindow* one = OpenAccount({Snap(1, 10, 5, 5, 100, 10, 500)});
  EXPECT_EQ(one->ui().sentence->text(),
            U("Сохранен один снимок статистики (01.03.2013 [9:05:03]): для графика нужны хотя бы два."));
  EXPECT_FALSE(one->ui().saveCsv->isHidden());
  EXPECT_TRUE(one->ui().savePng->isHidden());
  // Opening a second chart over the same owner closes the first.
  EXPECT_EQ(owner->findChildren<ChartWindow*>().size(), 1);
}

TEST_F(ChartWindowTest, AxisByStampWhenAStampIsNoDate) {
  std::vector<TStatRecord> records = FileCases()[3].records;
  records[2].stamp = "вчера";
  ChartWindow* window = OpenAccount(records);
  EXPECT_FALSE(window->content().byDate);
  const QList<QPointF> points = window->ShownPoints(0);
  ASSERT_EQ(points.size(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(points[i].x(), i);
}

TEST_F(ChartWindowTest, EqualStampsOnAStampAxisDrawEveryPointAndBandTheLaterOne) {
  // A file the program would not write (two equal stamps), read all the same.
  std::vector<TStatRecord> records = FileCases()[3].records;
  records.resize(3);
  records[0].stamp = records[1].stamp = "a";
  records[2].stamp = "b";
  FillLists(records, 0, 2);
  ChartWindow* window = OpenAccount(records);
  EXPECT_FALSE(window->content().byDate);
  EXPECT_EQ(window->ShownPoints(0).size(), 3);
  EXPECT_EQ(window->BandRange(), (std::optional<std::pair<double, double>>({1, 2})));
}

TEST_F(ChartWindowTest, EqualStampsChosenByRowInTheDateListsAreBandedWhereEachLies) {
  // Three snapshots of one stamp (a clock set back), then one more; "a" is no
  // date, so each snapshot has its own x: its position in the file.
  std::vector<TStatRecord> records = FileCases()[3].records;
  records.resize(4);
  records[0].stamp = records[1].stamp = records[2].stamp = "a";
  records[3].stamp = "b";
  WriteSnapshots("42", records);
  FillDateLists(start, end, AccountId("42"));  // the lists' own model, as the windows fill them
  ChartWindow* window = OpenChartWindow(AccountChart("nick_1", AccountId("42")), start, end, owner.get());
  QApplication::processEvents();
  ASSERT_FALSE(window->content().byDate);
  using Range = std::optional<std::pair<double, double>>;
  EXPECT_EQ(window->BandRange(), Range({2, 3}));  // the default period: the last two rows
  const struct {
    int start, end;
    double from, to;
  } cases[] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {1, 1, 1, 1}, {1, 2, 1, 2}, {0, 2, 0, 2}, {1, 3, 1, 3}, {0, 3, 0, 3}};
  for (const auto& c : cases) {
    start->setCurrentIndex(c.start);
    end->setCurrentIndex(c.end);
    EXPECT_EQ(window->BandRange(), Range({c.from, c.to})) << "rows " << c.start << "-" << c.end;
    EXPECT_NEAR(window->BandRect().left(), XPosition(window, c.from), 2.5) << "rows " << c.start << "-" << c.end;
    EXPECT_NEAR(window->BandRect().right(), XPosition(window, c.to), 2.5) << "rows " << c.start << "-" << c.end;
  }
  // Another program rewrote the file behind the lists: its rows may hold
  // other snapshots now, and the stamps shown are all there is (the later "a").
  records.push_back(records[3]);
  records[4].stamp = "c";
  WriteSnapshots("42", records);
  start->setCurrentIndex(0);
  end->setCurrentIndex(1);
  EXPECT_EQ(window->BandRange(), Range({2, 2}));
}

TEST_F(ChartWindowTest, BandFollowsBothDateLists) {
  const std::vector<TStatRecord> records = FileCases()[3].records;
  FillLists(records, 3, 4);
  ChartWindow* window = OpenAccount(records);
  const std::vector<double> x = test::MakeSnapshotAxis(records).x;
  using Range = std::optional<std::pair<double, double>>;
  EXPECT_EQ(window->BandRange(), Range({x[3], x[4]}));
  const QRectF plot = window->ui().view->chart()->plotArea();
  QRectF band = window->BandRect();
  EXPECT_NEAR(band.left(), XPosition(window, x[3]), 0.5);
  EXPECT_NEAR(band.right(), XPosition(window, x[4]), 0.5);
  EXPECT_EQ(band.top(), plot.top());
  EXPECT_EQ(band.height(), plot.height());

  start->setCurrentIndex(1);  // the start list moves: the band widens to the left
  EXPECT_EQ(window->BandRange(), Range({x[1], x[4]}));
  EXPECT_NEAR(window->BandRect().left(), XPosition(window, x[1]), 0.5);
  end->setCurrentIndex(2);  // the end list moves: the band narrows from the right
  EXPECT_EQ(window->BandRange(), Range({x[1], x[2]}));
  EXPECT_NEAR(window->BandRect().right(), XPosition(window, x[2]), 0.5);
  start->setCurrentIndex(2);  // a period of one snapshot: a narrow band, still shown
  EXPECT_EQ(window->BandRange(), Range({x[2], x[2]}));
  band = window->BandRect();
  EXPECT_GE(band.width(), 3.9);
  EXPECT_NEAR(band.center().x(), XPosition(window, x[2]), 0.5);
  // Lists refilled with another account's stamps (the clan window's next
  // member): no band rather than a wrong one.
  std::vector<TStatRecord> other = records;
  for (auto& r : other) r.stamp = Stamp(20 + static_cast<int>(&r - other.data()));
  FillLists(other, 0, 1);
  EXPECT_EQ(window->BandRange(), std::nullopt);
  EXPECT_TRUE(window->BandRect().isNull());
  FillLists(records, 0, 4);
  EXPECT_EQ(window->BandRange(), Range({x[0], x[4]}));
  // The owner's lists going away leave the chart working.
  delete start;
  delete end;
  start = end = nullptr;
  window->HoverAt(1);
  EXPECT_FALSE(window->HoverText().isEmpty());
}

TEST_F(ChartWindowTest, HoverMarkerShowsTheStampAndTheExactValues) {
  const std::vector<TStatRecord> records = FileCases()[3].records;
  ChartWindow* window = OpenAccount(records);
  window->HoverAt(3);
  EXPECT_EQ(window->HoverText(), U("04.03.2013 [9:05:03]\nРЭ: 950,00\n% побед: 75,00%"));
  window->ui().firstSeries->setCurrentIndex(2);
  emit window->ui().firstSeries->activated(2);
  EXPECT_EQ(window->HoverText(), U("04.03.2013 [9:05:03]\nУрон за бой: 250\n% побед: 75,00%"));
  window->HoverAt(-1);
  EXPECT_EQ(window->HoverText(), QString());

  // The mouse over a point's x shows that point.
  window->show();
  QApplication::processEvents();
  QChartView* view = window->ui().view;
  const std::vector<double> x = test::MakeSnapshotAxis(records).x;
  for (const int i : {0, 2, 4}) {
    const QPointF inChart = view->chart()->mapToPosition({x[static_cast<size_t>(i)], 0}, view->chart()->series()[0]);
    const QPoint at =
        view->mapFromScene(view->chart()->mapToScene(QPointF(inChart.x(), view->chart()->plotArea().center().y())));
    QTest::mouseMove(view->viewport(), at);
    QApplication::processEvents();
    EXPECT_EQ(window->HoveredPoint(), i);
  }
}

TEST_F(ChartWindowTest, CsvExportWritesEverySnapshotUnderTheDefaultName) {
  test::WriteBytes(SnapshotFile("7"), test::ReadBytes(test::FixturePath("chart_snapshots.pst")));
  ChartWindow* window = OpenChartWindow(AccountChart("Nick_1", "7"), start, end, owner.get());
  answer = QDir::current().filePath(QStringLiteral("export.csv"));
  EXPECT_TRUE(window->SaveCsv());
  ASSERT_EQ(askedDefaults.size(), 1);
  EXPECT_TRUE(askedDefaults[0].endsWith(QStringLiteral("/Nick_1_2026-12-31.csv"))) << askedDefaults[0].toStdString();
  EXPECT_EQ(test::ReadBytes("export.csv"), test::ReadBytes(test::FixturePath("chart_snapshots_ru.csv")));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], FilePathMessage(QStringLiteral("Снимки статистики сохранены в файл "), answer).toStdString());
  // Cancelling the dialog writes nothing and says nothing.
  answer.clear();
  EXPECT_FALSE(window->SaveCsv());
  EXPECT_EQ(messages.size(), 1u);
}

std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) names.push_back(entry.path().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(ChartWindowTest, FailedExportShowsWhyAndLeavesNothing) {
  ChartWindow* window = OpenAccount(FileCases()[3].records);
  test::WriteBytes("blocker", "a file, not a folder");
  const std::vector<std::string> before = FolderEntries(".");
  // The tests run as root, whom no folder refuses: a parent that is a file
  // fails for everyone.
  answer = QDir::current().filePath(QStringLiteral("blocker/export.csv"));
  EXPECT_FALSE(window->SaveCsv());
  EXPECT_FALSE(window->SavePng());
  ASSERT_EQ(messages.size(), 2u);
  for (const auto& message : messages)
    EXPECT_EQ(message.rfind("Не удалось сохранить файл " + answer.toStdString() + "\n\r", 0), 0u) << message;
  EXPECT_GT(messages[0].size(), ("Не удалось сохранить файл " + answer.toStdString() + "\n\r").size());
  EXPECT_EQ(FolderEntries("."), before);
  EXPECT_TRUE(errorBoxes.empty());
}

// Why an export failed is said in the user's words of the interface
// language, never in the toolkit's English inside a Russian message.
TEST_F(ChartWindowTest, FailedExportSaysWhyInTheInterfaceLanguage) {
  test::WriteBytes("blocker", "a file, not a folder");
  answer = QDir::current().filePath(QStringLiteral("blocker/export.csv"));
  const std::string path = answer.toStdString();
  for (const auto& [language, expected] :
       {std::pair{Language::Russian, "Не удалось сохранить файл " + path + "\n\rчасть пути не является папкой"},
        std::pair{Language::English, "Could not save the file " + path + "\n\ra part of the path is not a folder"}}) {
    UseInterfaceLanguage(language);
    messages.clear();
    ChartWindow* window = OpenAccount(FileCases()[3].records);
    EXPECT_FALSE(window->SaveCsv());
    EXPECT_FALSE(window->SavePng());
    EXPECT_EQ(messages, (std::vector<std::string>{expected, expected}));
  }
}

TEST_F(ChartWindowTest, ExportThatFailsMidWriteLeavesNeitherPartNorScratchFile) {
  ChartWindow* window = OpenAccount(FileCases()[3].records);
  answer = QDir::current().filePath(QStringLiteral("export.csv"));
  test::WriteBytes("export.csv", "the old export");
  const std::vector<std::string> before = FolderEntries(".");
  // A file size limit far below the CSV makes the write itself fail.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = window->SaveCsv();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_FALSE(saved);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Не удалось сохранить файл " + answer.toStdString() + "\n\rне удалось записать все " +
                             std::to_string(SnapshotsCsv(ReadSnapshots("42")).size()) + " байт");
  EXPECT_EQ(FolderEntries("."), before);
  EXPECT_EQ(test::ReadBytes("export.csv"), "the old export");
}

// An export through a link whose rename fails (a folder took the linked
// file's place while the text was written): told why, and the link, the
// folder and nothing else are left.
TEST_F(ChartWindowTest, ExportWhoseRenameFailsThroughALinkLeavesNoScratchFile) {
  fs::create_directory("exports");
  test::WriteBytes("exports/real.csv", "the old export");
  fs::create_symlink("exports/real.csv", "export.csv");
  QString error;
  const bool written = WriteFileInChunks(
      QDir::current().filePath(QStringLiteral("export.csv")),
      [](const ChunkSink& sink) {
        sink("first half;");
        fs::remove("exports/real.csv");
        fs::create_directories("exports/real.csv/inside");
        sink("second half\n");
      },
      &error);
  EXPECT_FALSE(written);
  EXPECT_EQ(error.toStdString(), "на месте файла папка");
  EXPECT_TRUE(fs::is_symlink("export.csv"));
  EXPECT_EQ(FolderEntries("exports"), (std::vector<std::string>{"exports/real.csv", "exports/real.csv/inside"}));
}

TEST_F(ChartWindowTest, PngExportIsTheDarkChartUnderItsTitle) {
  FillLists(FileCases()[3].records, 1, 3);
  ChartWindow* window = OpenAccount(FileCases()[3].records);
  window->show();
  QApplication::processEvents();
  answer = QDir::current().filePath(QStringLiteral("chart.png"));
  ASSERT_TRUE(window->SavePng());
  EXPECT_TRUE(askedDefaults[0].endsWith(QStringLiteral("/nick_1_2026-12-31.png"))) << askedDefaults[0].toStdString();
  const QImage image(answer);
  ASSERT_FALSE(image.isNull());
  // The chart under a strip with its title: the name and the owner's period.
  const int strip = image.height() - window->ui().view->height();
  EXPECT_EQ(image.width(), window->ui().view->width());
  EXPECT_GT(strip, 15);
  EXPECT_EQ(image.text(QStringLiteral("Title")), U("NICK_1:  ") + start->currentText() + U(" – ") + end->currentText());
  int titlePixels = 0;
  for (int y = 0; y < strip; ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) > 80) ++titlePixels;
  EXPECT_GT(titlePixels, 50);
  // Dark all over (no white chart theme), yet with something drawn on it.
  double sum = 0;
  int bright = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const int grey = qGray(image.pixel(x, y));
      sum += grey;
      if (grey > 200) ++bright;
    }
  }
  EXPECT_LT(sum / (image.width() * image.height()), 50.0);
  EXPECT_LT(bright, image.width() * image.height() / 100);
  const QRectF plot = window->ui().view->chart()->plotArea();
  EXPECT_LT(qGray(image.pixel(plot.center().toPoint() + QPoint(0, strip + 1))), 90);
}

// Every line of a chart stands apart from the axes' lines and labels, in a
// colour of the program's palette (the account chart's series colours).
TEST_F(ChartWindowTest, LinesAreInPaletteColoursThatDifferFromTheAxes) {
  WriteSnapshots("1", {Snap(1, 10, 5, 5, 10, 1, 1000), Snap(3, 11, 5, 5, 10, 1, 1200)});
  WriteSnapshots("2", {Snap(2, 10, 5, 5, 10, 1, 500), Snap(5, 12, 5, 5, 10, 1, 700)});
  std::vector<QColor> palette;
  for (const auto& series : AccountChart("nick_1", "1").series) palette.push_back(series.colour);
  const std::vector<AccountId> ids = {"1", "2"};
  for (const bool clan : {false, true}) {
    SCOPED_TRACE(clan ? "clan" : "account");
    ChartWindow* window = clan ? OpenChartWindow(ClanChart("abc", ids), start, end, owner.get())
                               : OpenAccount({Snap(1, 10, 5, 5, 10, 1, 1000), Snap(2, 11, 5, 5, 10, 1, 1200)});
    QChart* chart = window->ui().view->chart();
    std::vector<QColor> axisColours;
    for (QAbstractAxis* axis : chart->axes()) {
      axisColours.push_back(axis->linePenColor());
      if (axis->alignment() != Qt::AlignRight) axisColours.push_back(axis->labelsColor());
    }
    int lines = 0;
    for (QAbstractSeries* series : chart->series()) {
      auto* line = qobject_cast<QLineSeries*>(series);
      if (!line || !line->isVisible()) continue;
      ++lines;
      const QColor colour = line->pen().color();
      EXPECT_NE(std::find(palette.begin(), palette.end(), colour), palette.end()) << colour.name().toStdString();
      for (const QColor& axis : axisColours) EXPECT_NE(colour, axis) << colour.name().toStdString();
    }
    EXPECT_EQ(lines, 2);
  }
}

// The value axes write their numbers as the locale does: a decimal comma in
// a Russian locale, a point in the C locale, never a group separator.
TEST_F(ChartWindowTest, ValueAxesWriteNumbersInTheLocalesForm) {
  // Win shares from 50 % to 50.4 %: the axis ticks carry decimals.
  std::vector<TStatRecord> records;
  for (int day = 1; day <= 5; ++day) records.push_back(Snap(day, 1000, 500 + day - 1, 500, 10, 1, 1000 + day));
  struct Case {
    QLocale locale;
    QChar decimal;
    QChar other;
  };
  for (const Case& c : {Case{QLocale(QLocale::Russian), QLatin1Char(','), QLatin1Char('.')},
                        Case{QLocale::c(), QLatin1Char('.'), QLatin1Char(',')}}) {
    SCOPED_TRACE(c.locale.name().toStdString());
    SetLocaleOverride(c.locale);
    ChartWindow* window = OpenAccount(records);
    window->ui().view->grab();  // lays the axes out and makes their labels
    int decimals = 0;
    const QRegularExpression number(QStringLiteral("^-?[0-9\\s\\x{a0}]+([.,][0-9]+)?$"));
    for (QGraphicsItem* item : window->ui().view->scene()->items()) {
      const auto* text = dynamic_cast<QGraphicsTextItem*>(item);
      if (!text || !number.match(text->toPlainText()).hasMatch()) continue;
      const QString label = text->toPlainText();
      EXPECT_FALSE(label.contains(c.other)) << label.toStdString();
      EXPECT_FALSE(label.contains(QChar(0xa0)) || label.contains(QLatin1Char(' '))) << label.toStdString();
      if (label.contains(c.decimal)) ++decimals;
    }
    EXPECT_GT(decimals, 0);
  }
}

// The next chart of the same owner shows the series last chosen, account
// and clan charts each their own; another owner starts from the default.
TEST_F(ChartWindowTest, TheNextChartShowsTheSeriesLastChosen) {
  const std::vector<TStatRecord> records = {Snap(1, 10, 5, 5, 10, 1, 1000), Snap(2, 11, 5, 5, 10, 1, 1200)};
  WriteSnapshots("1", records);
  ChartWindow* window = OpenAccount(records);
  EXPECT_EQ(window->ui().firstSeries->currentIndex(), 0);   // РЭ
  EXPECT_EQ(window->ui().secondSeries->currentIndex(), 2);  // % побед
  ChooseInList(window->ui().firstSeries, 3);
  ChooseInList(window->ui().secondSeries, 0);  // нет
  window->close();
  QApplication::processEvents();
  const std::vector<AccountId> ids = {"1"};
  ChartWindow* clan = OpenChartWindow(ClanChart("abc", ids), start, end, owner.get());
  EXPECT_EQ(clan->ui().firstSeries->currentIndex(), 0);
  EXPECT_EQ(clan->ui().secondSeries->currentIndex(), 2);
  ChooseInList(clan->ui().firstSeries, 1);
  clan->close();
  QApplication::processEvents();

  window = OpenAccount(records, "43");
  EXPECT_EQ(window->ui().firstSeries->currentIndex(), 3);
  EXPECT_EQ(window->ui().secondSeries->currentIndex(), 0);
  EXPECT_EQ(window->ShownPoints(0).size(), 2);
  EXPECT_TRUE(window->ShownPoints(1).isEmpty());
  EXPECT_EQ(window->ShownPoints(0)[1].y(), Figure(records[1], kSnapshotFigures[3]));
  clan = OpenChartWindow(ClanChart("abc", ids), start, end, owner.get());
  EXPECT_EQ(clan->ui().firstSeries->currentIndex(), 1);

  QWidget other;
  ChartWindow* fresh = OpenChartWindow(AccountChart("nick_1", "1"), nullptr, nullptr, &other);
  EXPECT_EQ(fresh->ui().firstSeries->currentIndex(), 0);
  EXPECT_EQ(fresh->ui().secondSeries->currentIndex(), 2);
  fresh->close();
}

// However short or long the history, no two x labels are the same: over a
// few days they carry the time, over a few minutes fewer of them show.
TEST_F(ChartWindowTest, XLabelsNeverRepeat) {
  struct Case {
    const char* name;
    std::vector<std::string> stamps;
    int minLabels;
  };
  const Case cases[] = {
      {"two_minutes", {"01.03.2013 [9:05:03]", "01.03.2013 [9:06:03]", "01.03.2013 [9:07:03]"}, 1},
      {"three_hours", {"01.03.2013 [9:05:03]", "01.03.2013 [12:05:03]"}, 3},
      {"two_days", {"01.03.2013 [9:05:03]", "02.03.2013 [9:05:03]", "03.03.2013 [9:05:03]"}, 3},
      {"ten_days", {"01.03.2013 [9:05:03]", "11.03.2013 [9:05:03]"}, 3},
      {"a_year", {"01.03.2013 [9:05:03]", "01.03.2014 [9:05:03]"}, 3},
      {"not_dates", {"a", "b", "a", "a", "c", "b"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TStatRecord> records;
    for (const auto& stamp : c.stamps) records.push_back(test::Snapshot(stamp, 10, 5, 5, 10, 1, 1000));
    ChartWindow* window = OpenAccount(records);
    auto* axis = qobject_cast<QCategoryAxis*>(window->ui().view->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(axis, nullptr);
    const QStringList labels = axis->categoriesLabels();
    EXPECT_GE(labels.size(), c.minLabels);
    EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size())
        << labels.join(QLatin1Char('|')).toStdString();
    window->close();
    QApplication::processEvents();
  }
}

// The first save dialog starts in the documents folder, the next ones in
// the folder last exported to (while it exists), kept in the working
// folder's charts.ini and not in setting.stg, so a new chart finds it too.
TEST_F(ChartWindowTest, SaveDialogsStartInTheFolderLastExportedTo) {
  const std::vector<TStatRecord> records = FileCases()[2].records;
  test::WriteBytes("setting.stg", "0\r\n0\r\n0\r\n0\r\n-\r\n-\r\n0\r\n");
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty() || !QDir(documents).exists()) documents = QDir::currentPath();
  ChartWindow* window = OpenAccount(records);
  answer.clear();  // cancelled
  EXPECT_FALSE(window->SaveCsv());
  ASSERT_EQ(askedDefaults.size(), 1);
  EXPECT_EQ(QFileInfo(askedDefaults[0]).absolutePath(), QDir(documents).absolutePath());
  fs::create_directories("exports/2013");
  answer = QDir::current().filePath(QStringLiteral("exports/2013/first.csv"));
  ASSERT_TRUE(window->SaveCsv());
  answer.clear();
  EXPECT_FALSE(window->SavePng());  // cancelled: the folder stays the last one written to
  ASSERT_EQ(askedDefaults.size(), 3);
  EXPECT_EQ(QFileInfo(askedDefaults[1]).absolutePath(), QDir(documents).absolutePath());
  EXPECT_EQ(QFileInfo(askedDefaults[2]).absolutePath(), QDir::current().filePath(QStringLiteral("exports/2013")));
  window->close();
  QApplication::processEvents();
  // A new chart window asks in the same folder.
  window = OpenAccount(records);
  answer.clear();
  EXPECT_FALSE(window->SavePng());
  EXPECT_EQ(QFileInfo(askedDefaults[3]).absolutePath(), QDir::current().filePath(QStringLiteral("exports/2013")));
  EXPECT_TRUE(askedDefaults[3].endsWith(QStringLiteral("/nick_1_2026-12-31.png")));
  EXPECT_TRUE(fs::exists("charts.ini"));
  EXPECT_EQ(test::ReadBytes("setting.stg"), "0\r\n0\r\n0\r\n0\r\n-\r\n-\r\n0\r\n");
  // A folder since removed is no place to start: the documents folder again.
  fs::remove_all("exports");
  EXPECT_FALSE(window->SaveCsv());
  EXPECT_EQ(QFileInfo(askedDefaults[4]).absolutePath(), QDir(documents).absolutePath());
}

TEST_F(ChartWindowTest, ClanRatingOverTime) {
  WriteSnapshots("1", {Snap(1, 10, 5, 5, 10, 1, 1000), Snap(3, 11, 5, 5, 10, 1, 1200)});
  WriteSnapshots("2", {Snap(2, 10, 5, 5, 10, 1, 500), Snap(5, 12, 5, 5, 10, 1, 700)});
  WriteSnapshots("3", {});  // a member with an empty file, and member 4 has none at all
  const std::vector<AccountId> ids = {"1", "2", "3", "4"};
  FillLists({Snap(2, 0, 0, 0, 0, 0, 0), Snap(3, 0, 0, 0, 0, 0, 0)}, 0, 1);
  ChartWindow* window = OpenChartWindow(ClanChart("abc", ids), start, end, owner.get());
  EXPECT_EQ(window->windowTitle(), U("Бронтал  |  График: ABC"));
  const std::vector<ClanRatingPoint> expected =
      test::ClanRatingOverTime({ReadSnapshots("1"), ReadSnapshots("2"), ReadSnapshots("3")});
  ASSERT_EQ(expected.size(), 4u);
  EXPECT_EQ(expected[2].rating, (1200.0 + 500) / 2);
  const QList<QPointF> rating = window->ShownPoints(0);
  const QList<QPointF> members = window->ShownPoints(1);
  ASSERT_EQ(rating.size(), 4);
  ASSERT_EQ(members.size(), 4);
  for (int i = 0; i < 4; ++i) {
    // The day's midnight on a clock without a zone, whatever the machine's zone.
    const double x = static_cast<double>(
        QDateTime(expected[static_cast<size_t>(i)].date, QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    EXPECT_EQ(rating[i], QPointF(x, expected[static_cast<size_t>(i)].rating));
    EXPECT_EQ(members[i], QPointF(x, expected[static_cast<size_t>(i)].members));
  }
  // The member's period on show, by its dates.
  EXPECT_EQ(window->BandRange(), (std::optional<std::pair<double, double>>({rating[1].x(), rating[2].x()})));
  window->HoverAt(2);
  EXPECT_EQ(window->HoverText(), U("03.03.2013\nРЭ клана: 850,00\nИгроков: 2"));
  answer = QDir::current().filePath(QStringLiteral("clan.csv"));
  ASSERT_TRUE(window->SaveCsv());
  EXPECT_TRUE(askedDefaults[0].endsWith(QStringLiteral("/abc_2026-12-31.csv")));
  EXPECT_EQ(test::ReadBytes("clan.csv"),
            "\xEF\xBB\xBF"
            "date;er;members\r\n01.03.2013;1000,00;1\r\n02.03.2013;750,00;2\r\n"
            "03.03.2013;850,00;2\r\n05.03.2013;950,00;2\r\n");
  // No member with a snapshot: the sentence.
  ChartWindow* empty = OpenChartWindow(ClanChart("abc", {AccountId("3"), AccountId("4")}), start, end, owner.get());
  EXPECT_EQ(empty->ui().sentence->text(),
            U("Ни у одного игрока клана нет снимков статистики с датой: графику нечего показать."));
}

}  // namespace
}  // namespace brontal

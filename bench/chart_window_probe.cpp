// brontal-chart-probe: opens the chart window for a player with N snapshots
// (default 10,000) in a fresh process and prints, on one line, the time from
// the start of the opening (reading the snapshot file, building the chart)
// to the end of its first drawn frame, and how much the resident memory grew
// over it: "ms=<float> rss_kib=<int>". With --floor it opens, in the same
// way, a bare QChartView of the same size with a two-point line: what any
// chart window costs. bench/chart_window.sh runs both in alternating rounds.
// Like the program, the probe loads the chart window as the module
// brontal-charts.so beside it at the first chart, inside the timed span.
#include <unistd.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDate>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineSeries>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "store/paths.h"
#include "store/stat_record.h"
#include "support/temp_folder.h"
#include "windows/chart_content.h"
#include "windows/chart_opener.h"
#include "windows/control_builder.h"

namespace {

long ResidentKib() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void WriteSnapshots(int count) {
  std::filesystem::create_directories("players");
  std::ofstream file(brontal::SnapshotFile("100"), std::ios::binary | std::ios::trunc);
  for (int i = 0; i < count; ++i) {
    brontal::TStatRecord r;
    r.battles = 1000 + 3 * i;
    r.wins = 500 + i * 3 / 2 + (i % 7);
    r.losses = 400 + i;
    r.survived = 300 + i / 2;
    r.damage = 900000 + 2700 * i;
    r.avg_xp = 700 + (i % 50);
    r.er = 1000.0 + (i % 400) * 0.5;
    // One snapshot an hour: every stamp reads as a date, as in a real file.
    const int day = i / 24;
    const QDate date = QDate(2013, 1, 1).addDays(day);
    r.stamp = date.toString(QStringLiteral("dd.MM.yyyy")).toStdString() + " [" + std::to_string(i % 24) + ":05:03]";
    const auto bytes = brontal::EncodeStatRecord(r);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
}

// Counts the frames drawn on a chart view's viewport.
class FrameCounter : public QObject {
 public:
  int frames = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++frames;
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

int main(int argc, char** argv) {
  bool floor = false;
  int snapshots = 10000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--floor") == 0) {
      floor = true;
    } else {
      snapshots = std::atoi(argv[i]);
    }
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const brontal::test::TempWorkDir work;
  if (!floor) WriteSnapshots(snapshots);
  brontal::LoadApplicationFonts();
  // The fonts and the application are set up before the clock starts, as in
  // the running program when the user clicks the chart icon.
  (void)brontal::CarlitoFont(13);

  FrameCounter counter;
  const long before = ResidentKib();
  QElapsedTimer timer;
  timer.start();
  QWidget* window = nullptr;
  QChartView* view = nullptr;
  if (floor) {
    auto* chart = new QChart;
    auto* line = new QLineSeries;
    line->append(0, 0);
    line->append(1, 1);
    chart->addSeries(line);
    chart->createDefaultAxes();
    view = new QChartView(chart);
    view->resize(760, 378);
    window = view;
  } else {
    window = brontal::OpenChart(brontal::AccountChart("bench_player", "100"), nullptr, nullptr, nullptr);
    if (!window) {
      std::fprintf(stderr, "brontal-chart-probe: the chart module did not load\n");
      return 1;
    }
    view = window->findChild<QChartView*>();
  }
  view->viewport()->installEventFilter(&counter);
  window->show();
  for (int i = 0; i < 100 && counter.frames == 0; ++i) QApplication::processEvents();
  const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  const long grown = ResidentKib() - before;
  if (counter.frames == 0) {
    std::fprintf(stderr, "brontal-chart-probe: no frame was drawn\n");
    return 1;
  }
  std::printf("ms=%.2f rss_kib=%ld\n", ms, grown);
  delete window;
  return 0;
}

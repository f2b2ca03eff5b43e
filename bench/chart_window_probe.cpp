// brontal-chart-probe: opens a chart window in a fresh process and prints,
// on one line, the time from the start of the opening (reading the snapshot
// files, building the chart) to the end of its first drawn frame, how much
// the resident memory grew over it and its peak above the start, and how
// many points each line draws: "ms=<float> read_ms=<float> rss_kib=<int>
// peak_kib=<int> points=<int>" (read_ms: the part spent reading the files). Like the program, the probe loads the chart
// window as the module brontal-charts.so beside it at the first chart, inside the timed span.
//   brontal-chart-probe --write DIR SNAPSHOTS [MEMBERS]   writes the working folder
//   brontal-chart-probe --player DIR                       a player's chart (id 100)
//   brontal-chart-probe --clan DIR MEMBERS                 a clan's chart (ids 1..MEMBERS)
//   brontal-chart-probe --floor POINTS                     a bare QChartView of the same size
//                                                          with two lines of POINTS points
// bench/chart_window.sh runs them in alternating rounds.
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDate>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineSeries>
#include <QValueAxis>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_rounds.h"
#include "platform/locale_text.h"
#include "store/paths.h"
#include "store/stat_record.h"
#include "windows/chart_content.h"
#include "windows/chart_opener.h"
#include "windows/control_builder.h"

namespace {

// One snapshot an hour from 2013-01-01: every stamp reads as a date, as in a
// real file; the figures wander so that every pixel column has its extremes.
void WriteAccount(const std::string& id, int count, int seed) {
  std::ofstream file(brontal::SnapshotFile(brontal::AccountId::Require(id)), std::ios::binary | std::ios::trunc);
  std::string bytes;
  bytes.reserve(static_cast<size_t>(count) * brontal::kStatRecordSize);
  std::string day;
  int dayOf = -1;
  for (int i = 0; i < count; ++i) {
    brontal::TStatRecord r;
    r.battles = 1000 + 3 * i;
    r.wins = 500 + i * 3 / 2 + ((i + seed) % 7);
    r.losses = 400 + i;
    r.survived = 300 + i / 2;
    r.damage = 900000 + 2700 * i;
    r.total_xp = 700000 + 2100 * i + (i % 50);
    r.er = 1000.0 + ((i + seed) % 400) * 0.5;
    if (i / 24 != dayOf) {
      dayOf = i / 24;
      day = QDate(2013, 1, 1).addDays(dayOf).toString(QStringLiteral("dd.MM.yyyy")).toStdString();
    }
    r.stamp = day + " [" + std::to_string(i % 24) + ":05:03]";
    const auto encoded = brontal::EncodeStatRecord(r);
    bytes.append(reinterpret_cast<const char*>(encoded.data()), encoded.size());
  }
  file << bytes;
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

int Usage() {
  std::fprintf(stderr,
               "usage: brontal-chart-probe --write DIR SNAPSHOTS [MEMBERS] | --player DIR | --clan DIR MEMBERS | "
               "--floor POINTS\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string mode = argv[1];
  if (mode == "--write") {
    if (argc < 4) return Usage();
    std::filesystem::create_directories(std::filesystem::path(argv[2]) / "players");
    std::filesystem::current_path(argv[2]);
    const int snapshots = std::atoi(argv[3]);
    const int members = argc > 4 ? std::atoi(argv[4]) : 0;
    if (members == 0) WriteAccount("100", snapshots, 0);
    for (int m = 1; m <= members; ++m) WriteAccount(std::to_string(m), snapshots, m);
    return 0;
  }
  const bool floor = mode == "--floor";
  if (!floor && mode != "--player" && mode != "--clan") return Usage();
  if (mode == "--clan" && argc < 4) return Usage();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  // The stamps are written in the Russian form (dd.MM.yyyy [H:mm:ss]), as the
  // program's own locale writes them: the charts read them as dates.
  brontal::SetLocaleOverride(QLocale(QLocale::Russian, QLocale::Russia));
  if (!floor) std::filesystem::current_path(argv[2]);
  brontal::LoadApplicationFonts();
  // The fonts and the application are set up before the clock starts, as in
  // the running program when the user clicks the chart icon.
  (void)brontal::CarlitoFont(13);
  std::vector<brontal::AccountId> members;
  if (mode == "--clan")
    for (int m = 1; m <= std::atoi(argv[3]); ++m) members.push_back(brontal::AccountId::Require(std::to_string(m)));

  FrameCounter counter;
  QApplication::processEvents();
  const long before = brontal::bench::StatusKiB("VmRSS");
  brontal::bench::ResetPeakMemory();
  QElapsedTimer timer;
  timer.start();
  QWidget* window = nullptr;
  QChartView* view = nullptr;
  double readMs = 0;  // of which reading the files
  if (floor) {
    // Two lines of the points the chart draws, on two value axes, like the chart.
    const int points = std::atoi(argv[2]);
    auto* chart = new QChart;
    auto* x = new QValueAxis;
    chart->addAxis(x, Qt::AlignBottom);
    for (int line = 0; line < 2; ++line) {
      auto* series = new QLineSeries;
      QList<QPointF> list;
      list.reserve(points);
      for (int i = 0; i < points; ++i)
        list.append({static_cast<double>(i), static_cast<double>((i * 37 + line) % 101)});
      series->replace(list);
      chart->addSeries(series);
      auto* y = new QValueAxis;
      chart->addAxis(y, line == 0 ? Qt::AlignLeft : Qt::AlignRight);
      series->attachAxis(x);
      series->attachAxis(y);
      y->setRange(0, 100);
    }
    x->setRange(0, std::max(1, points - 1));
    view = new QChartView(chart);
    view->resize(760, 378);
    window = view;
  } else {
    brontal::ChartContent content =
        mode == "--player" ? brontal::AccountChart("bench_player", "100") : brontal::ClanChart("BENCH", members);
    readMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    window = brontal::OpenChart(std::move(content), nullptr, nullptr, nullptr);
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
  const long grown = brontal::bench::StatusKiB("VmRSS") - before;
  const long peak = brontal::bench::StatusKiB("VmHWM") - before;
  if (counter.frames == 0) {
    std::fprintf(stderr, "brontal-chart-probe: no frame was drawn\n");
    return 1;
  }
  const auto* line =
      view->chart()->series().isEmpty() ? nullptr : qobject_cast<QLineSeries*>(view->chart()->series().first());
  std::printf("ms=%.2f read_ms=%.2f rss_kib=%ld peak_kib=%ld points=%lld\n", ms, readMs, grown, peak,
              line ? static_cast<long long>(line->count()) : 0LL);
  delete window;
  return 0;
}

// brontal-csv-probe: the CSV export of a player's snapshots (id 100 in DIR)
// in a fresh process, as the chart window's "Сохранить CSV" writes it after
// the chart is open: the chart's content is made first, then the timed part
// is the export through the scratch-file writer. Prints "ms=<float>
// peak_kib=<int>" (the peak resident size during the export above the size
// before it). With --today it writes instead the text the records give read
// all at once (SnapshotsCsv), for the byte comparison.
//   brontal-csv-probe DIR OUT | --today DIR OUT
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "bench/bench_rounds.h"
#include "platform/locale_text.h"
#include "presentation/snapshot_csv.h"
#include "store/stat_record.h"
#include "windows/chart_content.h"
#include "windows/chart_export.h"

int main(int argc, char** argv) {
  const bool today = argc == 4 && std::strcmp(argv[1], "--today") == 0;
  if (argc != 3 && !today) {
    std::fprintf(stderr, "usage: brontal-csv-probe [--today] DIR OUT\n");
    return 2;
  }
  QCoreApplication app(argc, argv);
  const QString out = QString::fromLocal8Bit(argv[argc - 1]);
  std::filesystem::current_path(argv[argc - 2]);
  // The program's own locale: ';' between fields, ',' before the decimals.
  brontal::SetLocaleOverride(QLocale(QLocale::Russian, QLocale::Russia));
  if (today) {
    std::ofstream(out.toStdString(), std::ios::binary | std::ios::trunc)
        << brontal::SnapshotsCsv(brontal::ReadSnapshots("100"));
    return 0;
  }
  const brontal::ChartContent content = brontal::AccountChart("bench_player", "100");
  const long before = brontal::bench::StatusKiB("VmRSS");
  brontal::bench::ResetPeakMemory();
  QElapsedTimer timer;
  timer.start();
  QString error;
  if (!brontal::WriteFileInChunks(out, content.csv, &error)) {
    std::fprintf(stderr, "brontal-csv-probe: %s\n", error.toStdString().c_str());
    return 1;
  }
  const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  std::printf("ms=%.2f peak_kib=%ld\n", ms, brontal::bench::StatusKiB("VmHWM") - before);
  return 0;
}

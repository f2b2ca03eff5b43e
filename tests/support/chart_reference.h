#pragma once
// Plain reference forms of what the chart computes in one pass over a
// snapshot file (chart_series.h): from whole records in memory, simply, so
// tests can hold the fast paths to them.
#include <QDate>
#include <QStringList>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "platform/codepage.h"
#include "platform/locale_text.h"
#include "platform/stamp_reader.h"
#include "presentation/chart_series.h"
#include "presentation/snapshot_figures.h"
#include "store/stat_record.h"

namespace brontal::test {

// The x axis of an account's snapshots, in file order. When every stamp reads
// as a date (StampDateTime), x is its time in milliseconds since the epoch
// (local time); otherwise x is the snapshot's index and the axis is labelled
// with the stamps.
struct SnapshotAxis {
  bool byDate = false;
  std::vector<double> x;
  QStringList stamps;  // the stamp texts, for labels and the hover marker
};
inline SnapshotAxis MakeSnapshotAxis(const std::vector<TStatRecord>& records) {
  SnapshotAxis axis;
  axis.x.reserve(records.size());
  axis.stamps.reserve(static_cast<qsizetype>(records.size()));
  bool allDates = !records.empty();
  StampReader reader(CurrentLocale());
  for (const auto& record : records) {
    axis.stamps << FromCp1251(record.stamp);
    if (!allDates) continue;
    const auto when = reader.Read(record.stamp);
    if (when) {
      axis.x.push_back(MomentX(*when));
    } else {
      allDates = false;
    }
  }
  axis.byDate = allDates;
  if (!allDates) {
    axis.x.clear();
    for (size_t i = 0; i < records.size(); ++i) axis.x.push_back(static_cast<double>(i));
  }
  return axis;
}

// Figure(record, figure) of every record, in file order.
inline std::vector<double> SeriesValues(const std::vector<TStatRecord>& records, SnapshotFigure figure) {
  std::vector<double> values;
  values.reserve(records.size());
  for (const auto& record : records) values.push_back(Figure(record, figure));
  return values;
}

// ClanRatingFromFiles from the members' whole records.
inline std::vector<ClanRatingPoint> ClanRatingOverTime(const std::vector<std::vector<TStatRecord>>& members) {
  // Per member: its dated snapshots sorted by date, each with its file index,
  // so that one sweep over the dates finds the latest one up to each date.
  struct Dated {
    QDate date;
    size_t index;
    double er;
  };
  std::vector<std::vector<Dated>> dated(members.size());
  std::map<QDate, int> dates;
  StampReader reader(CurrentLocale());
  for (size_t m = 0; m < members.size(); ++m) {
    for (size_t i = 0; i < members[m].size(); ++i) {
      const auto when = reader.Read(members[m][i].stamp);
      if (!when) continue;
      const QDate date = QDate::fromJulianDay(when->julianDay);
      dated[m].push_back({date, i, members[m][i].er});
      dates[date] = 0;
    }
    std::stable_sort(dated[m].begin(), dated[m].end(), [](const Dated& a, const Dated& b) { return a.date < b.date; });
  }
  std::vector<ClanRatingPoint> points;
  points.reserve(dates.size());
  std::vector<size_t> next(members.size(), 0);               // first snapshot not yet dated on or before the date
  std::vector<std::optional<Dated>> latest(members.size());  // latest in file order so far
  for (const auto& [date, unused] : dates) {
    (void)unused;
    double sum = 0;
    int count = 0;
    for (size_t m = 0; m < members.size(); ++m) {
      while (next[m] < dated[m].size() && dated[m][next[m]].date <= date) {
        const Dated& d = dated[m][next[m]++];
        if (!latest[m] || d.index > latest[m]->index) latest[m] = d;
      }
      if (latest[m]) {
        sum += latest[m]->er;
        ++count;
      }
    }
    points.push_back({date, count == 0 ? 0.0 : sum / count, count});
  }
  return points;
}

}  // namespace brontal::test

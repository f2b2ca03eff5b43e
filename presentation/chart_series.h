#pragma once
// What the chart window draws, computed without any chart: the x of every
// snapshot, the values of a series, which stamps label the axis, where the
// period band lies, and the clan rating over time.
#include <QDate>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "presentation/snapshot_figures.h"
#include "store/stat_record.h"

namespace brontal {

// The x axis of an account's snapshots, in file order. When every stamp reads
// as a date (StampDateTime), x is its time in milliseconds since the epoch
// (local time); otherwise x is the snapshot's index and the axis is labelled
// with the stamps.
struct SnapshotAxis {
  bool byDate = false;
  std::vector<double> x;
  QStringList stamps;  // the stamp texts, for labels and the hover marker
};
SnapshotAxis MakeSnapshotAxis(const std::vector<TStatRecord>& records);

// Figure(record, figure) of every record, in file order.
std::vector<double> SeriesValues(const std::vector<TStatRecord>& records, SnapshotFigure figure);

// The points a line of many values draws on a plot a few hundred pixels
// wide: the values split into `buckets` runs of consecutive points, and of
// each run its first, lowest, highest and last point, in index order (so the
// drawn line keeps every peak and trough). All indices when there are no more
// than 4 * buckets values.
std::vector<int> DrawnPoints(const std::vector<double>& values, int buckets);

// The indices that carry a label when at most maxLabels fit: the first, the
// last and evenly spaced ones between them (all of them when they fit).
std::vector<int> ThinnedLabels(int count, int maxLabels);

// The period band: the indices of the snapshots whose stamps the two date
// lists select (the later of equal stamps, as the period loads them), lower
// index first; nullopt when either text names no snapshot of these stamps.
std::optional<std::pair<int, int>> PeriodBand(const QStringList& stamps, const QString& start, const QString& end);

// The clan rating over time: for each date on which any member has a
// snapshot (oldest first), the mean of each member's latest er up to that
// date (latest in file order among the snapshots dated on or before it),
// over the members who have one, and how many they were. Snapshots whose
// stamps do not read as dates are left out.
struct ClanRatingPoint {
  QDate date;
  double rating = 0;
  int members = 0;
  bool operator==(const ClanRatingPoint&) const = default;
};
std::vector<ClanRatingPoint> ClanRatingOverTime(const std::vector<std::vector<TStatRecord>>& members);

}  // namespace brontal

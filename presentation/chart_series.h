#pragma once
// What the chart window draws, computed without any chart: the x of every
// snapshot, the values of a series, which stamps label the axis, where the
// period band lies, and the clan rating over time.
#include <QDate>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "presentation/snapshot_figures.h"
#include "store/stat_record.h"

namespace brontal {

// The points a line of many values draws on a plot a few hundred pixels
// wide: the values split into `buckets` runs of consecutive points, and of
// each run its first, lowest, highest and last point, in index order (so the
// drawn line keeps every peak and trough). All indices when there are no more
// than 4 * buckets values.
std::vector<int> DrawnPoints(const std::vector<double>& values, int buckets);

// DrawnPoints of a series fed one value at a time, its length known first,
// so a long history is decimated as it is read and its values are never all
// kept. Also the lowest and highest value of the whole series.
struct DrawnSeries {
  std::vector<int> indices;
  std::vector<double> values;  // the values at those indices
  double low = 0;
  double high = 0;
};
class DrawnPointsBuilder {
 public:
  // Fed from the first value of bucket `firstBucket` on (0: the series' first
  // value), so parts of a long series can be decimated apart and joined.
  DrawnPointsBuilder(std::uint64_t count, int buckets, int firstBucket = 0);
  void Add(double value);  // the next point's, in index order
  DrawnSeries Finish();    // after the last Add
  // The first index of a bucket of a series of `count` values on `buckets`.
  static std::uint64_t BucketStart(std::uint64_t count, int buckets, int bucket);

 private:
  void Emit(long long index, double value);
  void CloseBucket();

  long long count_;
  long long buckets_;
  bool all_;
  long long next_ = 0;    // index of the next value
  long long bucket_ = 0;  // the bucket being filled
  long long bucketStart_ = 0;
  long long bucketEnd_ = 0;
  long long first_ = 0;
  double firstValue_ = 0;
  long long low_ = 0;
  double lowValue_ = 0;
  long long high_ = 0;
  double highValue_ = 0;
  double lastValue_ = 0;
  DrawnSeries out_;
};

// An account's snapshot file read once, a chunk at a time: the axis (when
// every stamp reads as a date, x is its time in milliseconds since the epoch,
// local time; otherwise the snapshot's index) and of each figure (kSnapshotFigures order) the points drawn on `buckets`
// pixel columns.
struct SnapshotSeries {
  bool byDate = false;
  std::vector<double> x;
  std::string firstStamp;  // for the sentence of a one-snapshot chart
  std::array<DrawnSeries, kSnapshotFigures.size()> figures;
};
// A long history is read in `parts` runs of whole pixel columns on as many
// threads (0: one part under 200,000 snapshots, else up to eight by the
// machine's processors); the result is the same whatever the number.
SnapshotSeries ReadSnapshotSeries(const AccountId& accountId, int buckets, int parts = 0);
// Appends the drawn points of the next run of whole pixel columns.
void JoinDrawnSeries(DrawnSeries& into, DrawnSeries part);

// The stamp of one snapshot, read alone from the file; empty past its end.
std::string SnapshotStamp(const AccountId& accountId, std::uint64_t index);
// The index of the last snapshot whose stamp is `stamp` (-1: none), given
// the file's axis: on a date axis only the snapshots of the stamp's own x are
// read, else the file's stamps are read through.
long long LastSnapshotWithStamp(const AccountId& accountId, const std::vector<double>& x, bool byDate,
                                std::string_view stamp);

// The indices that carry a label when at most maxLabels fit: the first, the
// last and evenly spaced ones between them (all of them when they fit).
std::vector<int> ThinnedLabels(int count, int maxLabels);

// Where a date axis from xMin to xMax (milliseconds on a clock without a
// zone) puts its labels, at most maxTicks: on midnights a whole number of
// days apart when the span is four days or more (so no two carry the same
// date), else evenly from one end to the other (labelled with the hour).
std::vector<double> DateTicks(double xMin, double xMax, int maxTicks);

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
// Read from the members' snapshot files one after the other, of each record
// its stamp and er only (a member without a file is left out).
std::vector<ClanRatingPoint> ClanRatingFromFiles(const std::vector<AccountId>& members);

}  // namespace brontal

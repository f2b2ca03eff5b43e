#include "presentation/chart_series.h"

#include <algorithm>
#include <map>

#include "platform/codepage.h"
#include "platform/locale_text.h"

namespace brontal {

SnapshotAxis MakeSnapshotAxis(const std::vector<TStatRecord>& records) {
  SnapshotAxis axis;
  axis.x.reserve(records.size());
  axis.stamps.reserve(static_cast<qsizetype>(records.size()));
  bool allDates = !records.empty();
  for (const auto& record : records) {
    axis.stamps << FromCp1251(record.stamp);
    if (!allDates) continue;
    const auto when = StampDateTime(record.stamp);
    if (when) {
      axis.x.push_back(static_cast<double>(when->toMSecsSinceEpoch()));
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

std::vector<double> SeriesValues(const std::vector<TStatRecord>& records, SnapshotFigure figure) {
  std::vector<double> values;
  values.reserve(records.size());
  for (const auto& record : records) values.push_back(Figure(record, figure));
  return values;
}

std::vector<int> DrawnPoints(const std::vector<double>& values, int buckets) {
  const auto n = static_cast<long long>(values.size());
  std::vector<int> indices;
  if (buckets <= 0 || n <= 4LL * buckets) {
    for (long long i = 0; i < n; ++i) indices.push_back(static_cast<int>(i));
    return indices;
  }
  indices.reserve(static_cast<size_t>(buckets) * 4);
  for (long long b = 0; b < buckets; ++b) {
    const long long first = b * n / buckets;
    const long long last = (b + 1) * n / buckets - 1;
    long long low = first;
    long long high = first;
    for (long long i = first; i <= last; ++i) {
      if (values[static_cast<size_t>(i)] < values[static_cast<size_t>(low)]) low = i;
      if (values[static_cast<size_t>(i)] > values[static_cast<size_t>(high)]) high = i;
    }
    for (const long long i : {first, std::min(low, high), std::max(low, high), last})
      if (indices.empty() || indices.back() < i) indices.push_back(static_cast<int>(i));
  }
  return indices;
}

std::vector<int> ThinnedLabels(int count, int maxLabels) {
  std::vector<int> indices;
  if (count <= 0 || maxLabels <= 0) return indices;
  if (count <= maxLabels) {
    for (int i = 0; i < count; ++i) indices.push_back(i);
    return indices;
  }
  if (maxLabels == 1) return {count - 1};
  for (int k = 0; k < maxLabels; ++k) {
    const int index =
        static_cast<int>((static_cast<long long>(k) * (count - 1) + (maxLabels - 1) / 2) / (maxLabels - 1));
    if (indices.empty() || indices.back() != index) indices.push_back(index);
  }
  return indices;
}

std::optional<std::pair<int, int>> PeriodBand(const QStringList& stamps, const QString& start, const QString& end) {
  int first = -1;
  int last = -1;
  for (int i = 0; i < stamps.size(); ++i) {
    if (stamps[i] == start) first = i;
    if (stamps[i] == end) last = i;
  }
  if (first < 0 || last < 0) return std::nullopt;
  return std::pair{std::min(first, last), std::max(first, last)};
}

std::vector<ClanRatingPoint> ClanRatingOverTime(const std::vector<std::vector<TStatRecord>>& members) {
  // Per member: its dated snapshots sorted by date, each with its file index,
  // so that one sweep over the dates finds the latest one up to each date.
  struct Dated {
    QDate date;
    size_t index;
    double er;
  };
  std::vector<std::vector<Dated>> dated(members.size());
  std::map<QDate, int> dates;
  for (size_t m = 0; m < members.size(); ++m) {
    for (size_t i = 0; i < members[m].size(); ++i) {
      const auto when = StampDateTime(members[m][i].stamp);
      if (!when) continue;
      dated[m].push_back({when->date(), i, members[m][i].er});
      dates[when->date()] = 0;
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

}  // namespace brontal

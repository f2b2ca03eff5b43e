/*
 * Turns an account's snapshot file into chart data, and several members' files into a clan's
 * average rating by day. A long series is cut into buckets, one per pixel column, and each bucket
 * keeps its first, lowest, highest and last value, so peaks survive the thinning.
 * ReadSnapshotSeries splits the file at bucket borders, reads the runs on several threads and
 * joins them in file order. Bucket borders and point indices refer to the whole series, so a
 * series read in parts draws the same points as one read in a single pass.
 */
#include "presentation/chart_series.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <numeric>
#include <thread>

#include "platform/codepage.h"
#include "platform/locale_text.h"
#include "platform/stamp_reader.h"
#include "store/file_io.h"
#include "store/paths.h"

namespace brontal {

// Returns ascending indices, at most four per bucket. With no more than 4 * buckets values
// thinning would gain nothing, so they are returned whole, as they are when buckets is not
// positive.
std::vector<int> DrawnPoints(const std::vector<double>& values, int buckets) {
  const auto n = static_cast<long long>(values.size());
  std::vector<int> indices;
  if (buckets <= 0 || n <= 4LL * buckets) {
    for (long long i = 0; i < n; ++i) indices.push_back(static_cast<int>(i));
    return indices;
  }
  indices.reserve(static_cast<size_t>(buckets) * 4);
  for (long long b = 0; b < buckets; ++b) {
    // Integer borders leave neither gap nor overlap: 13 values in 3 buckets give 0-3, 4-7 and
    // 8-12. Past the early return above, a bucket holds at least four values.
    const long long first = b * n / buckets;
    const long long last = (b + 1) * n / buckets - 1;
    long long low = first;
    long long high = first;
    for (long long i = first; i <= last; ++i) {
      // Strict comparisons keep the earliest of equal values. DrawnPointsBuilder::Add does the
      // same, so that both choose the same points.
      if (values[static_cast<size_t>(i)] < values[static_cast<size_t>(low)]) low = i;
      if (values[static_cast<size_t>(i)] > values[static_cast<size_t>(high)]) high = i;
    }
    for (const long long i : {first, std::min(low, high), std::max(low, high), last})
      if (indices.empty() || indices.back() < i) indices.push_back(static_cast<int>(i));
  }
  return indices;
}

// Picks evenly spread label positions that include the first and the last, or just the last when
// there is room for one.
std::vector<int> ThinnedLabels(int count, int maxLabels) {
  std::vector<int> indices;
  if (count <= 0 || maxLabels <= 0) return indices;
  if (count <= maxLabels) {
    for (int i = 0; i < count; ++i) indices.push_back(i);
    return indices;
  }
  if (maxLabels == 1) return {count - 1};
  for (int k = 0; k < maxLabels; ++k) {
    // Adding half the divisor rounds to the nearest position: 6 labels thinned to 4 give (k * 5 +
    // 1) / 3, that is 0, 2, 3 and 5.
    const int index =
        static_cast<int>((static_cast<long long>(k) * (count - 1) + (maxLabels - 1) / 2) / (maxLabels - 1));
    if (indices.empty() || indices.back() != index) indices.push_back(index);
  }
  return indices;
}

std::vector<double> DateTicks(double xMin, double xMax, int maxTicks) {
  constexpr double kDay = 86400000.0;
  std::vector<double> ticks;
  // Written as a negation so that a NaN bound also ends here with no ticks.
  if (maxTicks <= 0 || !(xMax >= xMin)) return ticks;
  // Under four days there are too few midnights to mark, so the ticks divide the span evenly, both
  // ends included. A single tick or a zero span returns early, which also avoids dividing by
  // maxTicks - 1 = 0.
  if ((xMax - xMin) / kDay < 4) {
    if (maxTicks == 1 || xMax == xMin) return {xMin};
    for (int k = 0; k < maxTicks; ++k) ticks.push_back(xMin + (xMax - xMin) * k / (maxTicks - 1));
    return ticks;
  }
  const auto firstDay = static_cast<long long>(std::ceil(xMin / kDay));
  const auto lastDay = static_cast<long long>(std::floor(xMax / kDay));
  const long long days = lastDay - firstDay;  // intervals between the first and last midnight
  // Rounds the step up so that the ticks never exceed maxTicks: 10 days with maxTicks 4 give (10 +
  // 2) / 3 = 4, hence ticks on days 0, 4 and 8. For a single tick the step passes lastDay at once.
  const long long step = maxTicks == 1 ? days + 1 : std::max(1LL, (days + maxTicks - 2) / (maxTicks - 1));
  for (long long day = firstDay; day <= lastDay; day += step) ticks.push_back(static_cast<double>(day) * kDay);
  return ticks;
}

// count is the length of the whole series even when the builder starts at a later bucket; the
// borders and the emitted indices depend on it.
DrawnPointsBuilder::DrawnPointsBuilder(std::uint64_t count, int buckets, int firstBucket)
    : count_(static_cast<long long>(count)),
      buckets_(buckets),
      all_(buckets <= 0 || static_cast<long long>(count) <= 4LL * buckets) {
  if (all_) {
    out_.indices.reserve(static_cast<size_t>(count_));
    out_.values.reserve(static_cast<size_t>(count_));
  } else {
    out_.indices.reserve(static_cast<size_t>(buckets_ - firstBucket) * 4);
    out_.values.reserve(static_cast<size_t>(buckets_ - firstBucket) * 4);
    bucket_ = firstBucket;
    next_ = bucketStart_ = static_cast<long long>(BucketStart(count, buckets, firstBucket));
    bucketEnd_ = static_cast<long long>(BucketStart(count, buckets, firstBucket + 1)) - 1;
  }
}

// The first index of a bucket. Passing bucket == buckets gives count, so the end of a run can be
// asked for in the same way as its start.
std::uint64_t DrawnPointsBuilder::BucketStart(std::uint64_t count, int buckets, int bucket) {
  if (buckets <= 0) return bucket <= 0 ? 0 : count;
  return static_cast<std::uint64_t>(bucket) * count / static_cast<std::uint64_t>(buckets);
}

// Skips an index already emitted, since one value can be first, lowest and highest at once. A flat
// bucket thus leaves two points, its first and last.
void DrawnPointsBuilder::Emit(long long index, double value) {
  if (!out_.indices.empty() && out_.indices.back() >= index) return;
  out_.indices.push_back(static_cast<int>(index));
  out_.values.push_back(value);
}

void DrawnPointsBuilder::CloseBucket() {
  // Taken from next_ rather than bucketEnd_, so a bucket that ended early closes on the last value
  // it really got.
  const long long last = next_ - 1;
  // In index order, as DrawnPoints: first, the earlier extreme, the later, last.
  const bool lowFirst = low_ <= high_;
  Emit(first_, firstValue_);
  Emit(lowFirst ? low_ : high_, lowFirst ? lowValue_ : highValue_);
  Emit(lowFirst ? high_ : low_, lowFirst ? highValue_ : lowValue_);
  Emit(last, lastValue_);
}

// Takes the values one by one in series order; the index comes from counting the calls, so a
// skipped value would shift the ones after it.
void DrawnPointsBuilder::Add(double value) {
  const long long i = next_++;
  if (all_) {
    out_.indices.push_back(static_cast<int>(i));
    out_.values.push_back(value);
    return;
  }
  if (i == bucketStart_) {
    first_ = low_ = high_ = i;
    firstValue_ = lowValue_ = highValue_ = value;
  } else {
    if (value < lowValue_) {
      low_ = i;
      lowValue_ = value;
    }
    if (value > highValue_) {
      high_ = i;
      highValue_ = value;
    }
  }
  lastValue_ = value;
  if (i == bucketEnd_) {
    CloseBucket();
    ++bucket_;
    // The next bucket is set up but holds nothing until a value arrives. Finish tells by next_ ==
    // bucketStart_ that there is nothing to close, as when a part ends on a bucket border.
    bucketStart_ = bucketEnd_ + 1;
    bucketEnd_ = (bucket_ + 1) * count_ / buckets_ - 1;
  }
}

DrawnSeries DrawnPointsBuilder::Finish() {
  // A file cut short while it was read leaves its last bucket open.
  if (!all_ && bucket_ < buckets_ && next_ > bucketStart_) CloseBucket();
  // Every column's lowest and highest are drawn: the series' are among them.
  if (!out_.values.empty()) {
    const auto [low, high] = std::minmax_element(out_.values.begin(), out_.values.end());
    out_.low = *low;
    out_.high = *high;
  }
  // Gives the result away, so the builder is not to be used after this.
  return std::move(out_);
}

// Appends, so parts must be joined in series order. An empty part is skipped because its low and
// high stand for no value; for the same reason the first part's range replaces that of an empty
// `into`.
void JoinDrawnSeries(DrawnSeries& into, DrawnSeries part) {
  if (part.indices.empty()) return;
  const bool first = into.indices.empty();
  into.low = first ? part.low : std::min(into.low, part.low);
  into.high = first ? part.high : std::max(into.high, part.high);
  into.indices.insert(into.indices.end(), part.indices.begin(), part.indices.end());
  into.values.insert(into.values.end(), part.values.begin(), part.values.end());
}

namespace {

// One run of whole pixel columns of a snapshot file: its x (into the shared
// array, at the records' own places) and each figure's drawn points.
struct SeriesPart {
  std::uint64_t first = 0;
  std::uint64_t count = 0;
  std::uint64_t read = 0;
  bool allDates = true;
  std::string firstStamp;
  std::vector<DrawnSeries> figures;
  // Carries an exception over to the calling thread; one that left a thread's function would end
  // the program.
  std::exception_ptr failure;
};

// Reads one part, possibly on a thread of its own. It writes only to its own `part` and to its own
// stretch of the shared x array, so no lock is needed.
void ReadSeriesPart(const std::string& file, std::uint64_t total, int buckets, int firstBucket, SeriesPart& part,
                    double* x) {
  try {
    // One reader per part, because Read changes the reader's memory of the last date.
    StampReader reader(CurrentLocale());
    std::vector<DrawnPointsBuilder> drawn;
    for (size_t f = 0; f < kSnapshotFigures.size(); ++f) drawn.emplace_back(total, buckets, firstBucket);
    bool firstChunk = true;
    part.read = ReadRecordRange(file, kStatRecordSize, part.first, part.count,
                                [&](const std::uint8_t* records, size_t count, std::uint64_t) {
                                  if (firstChunk && count > 0) part.firstStamp = RecordStamp(records);
                                  firstChunk = false;
                                  for (size_t r = 0; r < count; ++r) {
                                    const std::uint8_t* record = records + r * kStatRecordSize;
                                    // After one unreadable stamp the whole series is drawn by
                                    // record number, so further stamps need not be read. The
                                    // figures are still collected.
                                    if (part.allDates) {
                                      const auto when = reader.Read(RecordStamp(record));
                                      if (when) {
                                        *x++ = MomentX(*when);
                                      } else {
                                        part.allDates = false;
                                      }
                                    }
                                    const auto figures = FiguresAt(record);
                                    for (size_t f = 0; f < figures.size(); ++f) drawn[f].Add(figures[f]);
                                  }
                                });
    for (auto& builder : drawn) part.figures.push_back(builder.Finish());
  } catch (...) {
    part.failure = std::current_exception();
  }
}

}  // namespace

SnapshotSeries ReadSnapshotSeries(const AccountId& accountId, int buckets, int parts) {
  const std::string file = SnapshotFile(accountId);
  // The division drops an incomplete record at the end of the file.
  const std::uint64_t total = ExistingFileSize(file) / kStatRecordSize;
  // Must stay the same condition as the builder's own, or the parts would start at borders the
  // builder does not use.
  const bool decimated = buckets > 0 && total > 4ULL * static_cast<std::uint64_t>(buckets);
  if (parts <= 0) {
    const unsigned processors = std::max(1U, std::thread::hardware_concurrency());
    parts = total < 200000 ? 1 : static_cast<int>(std::min(8U, processors));
  }
  // Parts are runs of whole columns; a series drawn whole is one part.
  if (!decimated) parts = 1;
  // No more parts than columns, so that none is left without a bucket.
  parts = std::min(parts, std::max(1, buckets));
  SnapshotSeries series;
  // Sized before a thread starts, as is `pieces` below: the threads hold pointers and references
  // into both, which a later resize would break.
  series.x.resize(static_cast<size_t>(total));
  std::vector<SeriesPart> pieces(static_cast<size_t>(parts));
  std::vector<std::thread> threads;
  for (int p = 0; p < parts; ++p) {
    // 1000 buckets in 3 parts start at 0, 333 and 666, and the last one ends at 1000.
    const int firstBucket = decimated ? p * buckets / parts : 0;
    const int endBucket = decimated ? (p + 1) * buckets / parts : 0;
    SeriesPart& part = pieces[static_cast<size_t>(p)];
    part.first = decimated ? DrawnPointsBuilder::BucketStart(total, buckets, firstBucket) : 0;
    part.count = (decimated ? DrawnPointsBuilder::BucketStart(total, buckets, endBucket) : total) - part.first;
    double* x = series.x.data() + part.first;
    // The last part runs on the calling thread, so a single part starts no thread at all.
    if (p + 1 == parts) {
      ReadSeriesPart(file, total, buckets, firstBucket, part, x);
    } else {
      threads.emplace_back(ReadSeriesPart, std::cref(file), total, buckets, firstBucket, std::ref(part), x);
    }
  }
  // All threads end before a failure is looked at, since leaving earlier would destroy the data
  // they still use.
  for (auto& thread : threads) thread.join();
  std::uint64_t read = 0;
  bool allDates = true;
  for (SeriesPart& part : pieces) {
    if (part.failure) std::rethrow_exception(part.failure);
    // A file cut short while it was read: the records up to the cut, read again in one part.
    if (part.read != part.count && parts > 1) return ReadSnapshotSeries(accountId, buckets, 1);
    read += part.read;
    allDates = allDates && part.allDates;
    for (size_t f = 0; f < part.figures.size(); ++f) JoinDrawnSeries(series.figures[f], std::move(part.figures[f]));
  }
  series.firstStamp = pieces.front().firstStamp;
  const auto n = static_cast<size_t>(read);
  series.x.resize(n);
  series.byDate = allDates && n > 0;
  // One unreadable stamp in any part puts the whole axis on record numbers 0, 1, 2 and so on,
  // overwriting the moments already stored.
  if (!series.byDate) std::iota(series.x.begin(), series.x.end(), 0.0);
  return series;
}

std::string SnapshotStamp(const AccountId& accountId, std::uint64_t index) {
  std::string record(kStatRecordSize, '\0');
  // A short read, such as an index past the end of the file, gives an empty stamp.
  if (ReadAtOffset(SnapshotFile(accountId), index * kStatRecordSize, record) != kStatRecordSize) return {};
  return std::string(RecordStamp(reinterpret_cast<const std::uint8_t*>(record.data())));
}

// Returns the record's index, or -1 when no record has the stamp. x must hold one entry per record
// of the file, in file order, as ReadSnapshotSeries fills it.
long long LastSnapshotWithStamp(const AccountId& accountId, const std::vector<double>& x, bool byDate,
                                std::string_view stamp) {
  if (byDate) {
    // Every stamp of a date axis reads as a date: one that does not is none of them.
    const auto when = StampReader(CurrentLocale()).Read(stamp);
    if (!when) return -1;
    const double wanted = MomentX(*when);
    // Goes backwards, so the first match is the last record. Comparing moments first spares a file
    // read for most records; the stamp's text still decides, since different texts can read as the
    // same moment.
    for (size_t i = x.size(); i > 0; --i)
      if (x[i - 1] == wanted && SnapshotStamp(accountId, i - 1) == stamp) return static_cast<long long>(i - 1);
    return -1;
  }
  // Without dates x says nothing about the stamp, so the whole file is scanned and the latest
  // match kept.
  long long found = -1;
  long long index = 0;
  ReadRecordChunks(SnapshotFile(accountId), kStatRecordSize,
                   [&](const std::uint8_t* records, size_t count, std::uint64_t) {
                     for (size_t r = 0; r < count; ++r, ++index)
                       if (RecordStamp(records + r * kStatRecordSize) == stamp) found = index;
                   });
  return found;
}

// Gives one point for each day on which some member has a snapshot. A member's rating carries over
// to later days until its next step: with A at 1000 on day 1 and B at 2000 on day 3, the points
// are 1000 from one member and 1500 from two.
std::vector<ClanRatingPoint> ClanRatingFromFiles(const std::vector<AccountId>& members) {
  // Per member, for each day it has a snapshot on (oldest first), the er of
  // its latest snapshot in file order among those dated on or before that
  // day: the member's part of every clan date, kept for one member's days
  // rather than for its records.
  struct Step {
    std::int64_t day;
    double er;
  };
  struct Dated {
    std::int64_t day;
    std::uint64_t index;
    double er;
  };
  StampReader reader(CurrentLocale());
  std::vector<std::vector<Step>> steps;
  std::vector<Dated> dated;
  std::vector<std::int64_t> days;
  for (const AccountId& id : members) {
    const std::string file = SnapshotFile(id);
    if (!std::filesystem::exists(WorkPath(file))) continue;
    dated.clear();
    std::uint64_t index = 0;
    ReadRecordChunks(file, kStatRecordSize, [&](const std::uint8_t* records, size_t count, std::uint64_t total) {
      if (dated.capacity() < total) dated.reserve(static_cast<size_t>(total));
      // index also counts records whose stamp does not read, so it remains the place in the file.
      for (size_t r = 0; r < count; ++r, ++index) {
        const std::uint8_t* record = records + r * kStatRecordSize;
        const auto when = reader.Read(RecordStamp(record));
        if (when) dated.push_back({when->julianDay, index, RecordEr(record)});
      }
    });
    const auto byDay = [](const Dated& a, const Dated& b) { return a.day < b.day; };
    if (!std::is_sorted(dated.begin(), dated.end(), byDay)) std::stable_sort(dated.begin(), dated.end(), byDay);
    std::vector<Step>& own = steps.emplace_back();
    const Dated* latest = nullptr;
    for (size_t k = 0; k < dated.size(); ++k) {
      // The place in the file decides, not the date. Records dated day 5, 3, 4 in file order are
      // visited as 3, 4, 5, and day 5 takes the rating of the record dated day 4, which was
      // written last.
      if (!latest || dated[k].index > latest->index) latest = &dated[k];
      if (k + 1 == dated.size() || dated[k + 1].day != dated[k].day) {
        own.push_back({dated[k].day, latest->er});
        days.push_back(dated[k].day);
      }
    }
  }
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  std::vector<ClanRatingPoint> points;
  points.reserve(days.size());
  std::vector<size_t> next(steps.size(), 0);
  std::vector<const Step*> current(steps.size(), nullptr);
  // The days must ascend: next[m] only moves forward, so each member's steps are passed once over
  // the whole loop.
  for (const std::int64_t day : days) {
    double sum = 0;
    int count = 0;
    for (size_t m = 0; m < steps.size(); ++m) {
      while (next[m] < steps[m].size() && steps[m][next[m]].day <= day) current[m] = &steps[m][next[m]++];
      // A member with no snapshot up to this day is left out of the average instead of counting as
      // zero.
      if (current[m]) {
        sum += current[m]->er;
        ++count;
      }
    }
    points.push_back({QDate::fromJulianDay(day), count == 0 ? 0.0 : sum / count, count});
  }
  return points;
}

}  // namespace brontal

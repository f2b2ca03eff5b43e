#pragma once
// Member histories made in memory for the clan activity tests: snapshots at
// given moments (stamped in the Russian form) or with a stamp of their own,
// and which of them the figures read.
#include <QDateTime>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "presentation/member_activity.h"

namespace brontal::test {

inline std::string RussianStamp(const QDateTime& at) {
  return at.toString(QStringLiteral("dd.MM.yyyy [HH:mm:ss]")).toStdString();
}

struct Snap {
  QDateTime at;  // invalid: the stamp below is used as it is
  std::int32_t battles;
  std::int32_t wins = 0;
  double er = 0;
  std::string stamp = {};
};

// A history in memory that counts which records were read.
class MemoryHistory : public SnapshotHistory {
 public:
  explicit MemoryHistory(const std::vector<Snap>& snaps) {
    for (const Snap& s : snaps) {
      TStatRecord r;
      r.battles = s.battles;
      r.wins = s.wins;
      r.er = s.er;
      r.stamp = s.at.isValid() ? RussianStamp(s.at) : s.stamp;
      records_.push_back(r);
    }
  }
  int Count() const override { return static_cast<int>(records_.size()); }
  TStatRecord At(int i) const override {
    read_.insert(i);
    return records_.at(static_cast<size_t>(i));
  }
  size_t RecordsRead() const { return read_.size(); }

 private:
  std::vector<TStatRecord> records_;
  mutable std::set<int> read_;
};

}  // namespace brontal::test

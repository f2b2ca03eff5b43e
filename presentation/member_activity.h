#pragma once
// What the clan activity window shows of one member, from the member's
// snapshots alone: battles in the last 7 and 30 days, the win share and the
// change of the efficiency rating over the 30 days, the dates of the newest
// snapshot and of the last battle seen, and whether the member went quiet.
//
// "The last N days" run from the newest snapshot at or before now - N days
// to the newest snapshot; a history that starts later counts from its first
// snapshot, and the figure says since when. Snapshots are stored in time
// order, so both ends are found by bisection over the stamps: a member's
// figures read a few dozen records of the file, whatever its length.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/ids.h"
#include "store/stat_record.h"

namespace brontal {

// The records of one history by index, oldest first.
class SnapshotHistory {
 public:
  virtual ~SnapshotHistory() = default;
  virtual int Count() const = 0;
  virtual TStatRecord At(int i) const = 0;
};

// The stamp read back as a date and time: the locale's stamp form
// (StampDateTime), else the ISO form yyyy-MM-dd [HH:mm:ss]; nullopt when it
// reads as neither (such a snapshot is left out of the day spans).
std::optional<QDateTime> SnapshotDate(std::string_view stamp);

struct ActivitySpan {
  std::int64_t battles = 0;
  std::int64_t wins = 0;
  double erChange = 0;
  // The history starts within the span: counted from this snapshot's date.
  std::optional<QDate> since;
  bool operator==(const ActivitySpan&) const = default;
};

struct MemberActivity {
  int snapshots = 0;  // 0: every figure is a dash
  // Both none when no snapshot has a date.
  std::optional<ActivitySpan> week;
  std::optional<ActivitySpan> month;
  double er = 0;                    // of the newest snapshot
  std::optional<QDateTime> newest;  // the newest snapshot's date
  std::string newestStamp;          // and its stamp as stored (Windows-1251)
  // The newest snapshot whose battle count differs from the one before it.
  std::optional<QDateTime> lastBattle;
  // The history covers the whole 30 days and shows no battle in them.
  bool quiet = false;
  bool operator==(const MemberActivity&) const = default;
};

inline constexpr int kWeekDays = 7;
inline constexpr int kMonthDays = 30;

MemberActivity ActivityOf(const SnapshotHistory& history, const QDateTime& now);
// Over players/<id>.pst, read record by record; a missing file is a member
// without snapshots. Throws FileAccessError when the file cannot be read.
MemberActivity ActivityOfAccount(const AccountId& accountId, const QDateTime& now);

// The win share of a span in percent; none without battles.
std::optional<double> WinShare(const ActivitySpan& span);

// One roster member with its figures: what a row of the window shows.
struct MemberActivityRow {
  QString name;
  QString role;
  std::string accountId;
  MemberActivity activity;
};

// The line above the table.
struct ClanActivitySummary {
  int members = 0;
  int activeWeek = 0;  // members with a battle in the last 7 days
  int activeMonth = 0;
  std::int64_t battlesWeek = 0;  // of the whole clan
  std::int64_t battlesMonth = 0;
  bool operator==(const ClanActivitySummary&) const = default;
};
ClanActivitySummary SummaryOf(const std::vector<MemberActivityRow>& rows);

// The texts of the cells: "-" for what is not known; a span that starts
// within its days is followed by " (с dd.MM)".
QString BattlesText(const std::optional<ActivitySpan>& span);
QString WinShareText(const std::optional<ActivitySpan>& span);
QString ErText(const MemberActivity& activity);
QString ErChangeText(const std::optional<ActivitySpan>& span);
QString DateText(const std::optional<QDateTime>& date);
QString SummaryText(const ClanActivitySummary& summary);

// The member table as CSV, with the conventions of the snapshot export
// (snapshot_csv.h): UTF-8 with a byte order mark, CR LF, a header row, the
// locale's field separator and decimal sign; an unknown figure is an empty
// field, and a span that starts within its days names its first date.
std::string MemberActivityCsv(const std::vector<MemberActivityRow>& rows);

}  // namespace brontal

/*
 * Works out, from one account's snapshots, the battles, wins and rating change of the last week
 * and month, and renders them as cell texts and CSV. ActivityOfAccount opens the file and hands it
 * to ActivityOf, which reads through the caching DatedHistory, takes the newest dated snapshot as
 * the end of both spans and has SpanOf bisect for each start. The bisection relies on the
 * snapshots being in time order. An empty optional means unknown and stays distinct from zero up
 * to the output.
 */
#include "presentation/member_activity.h"

#include <QLocale>
#include <QRegularExpression>
#include <unordered_map>

#include "platform/codepage.h"
#include "platform/locale_text.h"
#include "presentation/snapshot_csv.h"
#include "presentation/tab_values.h"
#include "presentation/texts.h"
#include "store/snapshot_reader.h"

namespace brontal {
namespace {

// The stamp of the English interface: yyyy-MM-dd [HH:mm:ss], the time part
// optional (cut off by the stamp's 21 characters it never is, but a hand-made
// file may lack it).
std::optional<QDateTime> IsoStampDate(std::string_view stamp) {
  // A cheap test that spares other stamp forms the regular expression; the size check must come
  // first, as it makes stamp[4] readable.
  if (stamp.size() < 10 || stamp[4] != '-') return std::nullopt;
  const QString text = QString::fromLatin1(stamp.data(), static_cast<qsizetype>(stamp.size()));
  static const QRegularExpression form(
      QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?: \[(\d{1,2}):(\d{2}):(\d{2})\])?$)"));
  const QRegularExpressionMatch match = form.match(text);
  if (!match.hasMatch()) return std::nullopt;
  // The pattern checks digits only, so 2024-02-30 matches it and is turned away here.
  const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
  if (!date.isValid()) return std::nullopt;
  QTime time(0, 0);
  // Without a time part the last group captured is 3, and the time stays at midnight.
  if (match.lastCapturedIndex() >= 6) {
    time = QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!time.isValid()) return std::nullopt;
  }
  return QDateTime(date, time);
}

// Each record's date is read once however often the bisections ask for it.
class DatedHistory {
 public:
  explicit DatedHistory(const SnapshotHistory& history) : history_(history) {}

  // The reference stays valid while later calls add records, because unordered_map never moves its
  // elements. SpanOf depends on this when it holds two records at once.
  const TStatRecord& Record(int i) {
    auto it = records_.find(i);
    if (it == records_.end()) it = records_.emplace(i, history_.At(i)).first;
    return it->second;
  }
  const std::optional<QDateTime>& Date(int i) {
    auto it = dates_.find(i);
    if (it == dates_.end()) it = dates_.emplace(i, SnapshotDate(Record(i).stamp)).first;
    return it->second;
  }
  // The first dated record at or after i and before end; end when none is.
  int DatedFrom(int i, int end) {
    while (i < end && !Date(i)) ++i;
    return i;
  }
  // The newest dated record at or before i; -1 when none is.
  int DatedBack(int i) {
    while (i >= 0 && !Date(i)) --i;
    return i;
  }
  // The newest dated record in [0, end) whose date is at or before cutoff;
  // -1 when none is. Records are in time order; undated ones are stepped over.
  int NewestAtOrBefore(const QDateTime& cutoff, int end) {
    // The answer is either best or lies in [low, high). With days 1, undated, 9 and a cutoff of
    // day 5, middle is 1 and the first dated record from there is day 9, so high becomes 1; then
    // index 0 fits and is returned.
    int low = 0;
    int high = end;
    int best = -1;
    while (low < high) {
      const int middle = low + (high - low) / 2;
      // Undated records in [middle, dated) are stepped over; none dated up
      // to high means the answer lies below middle.
      const int dated = DatedFrom(middle, high);
      if (dated < high && *Date(dated) <= cutoff) {
        best = dated;
        // Everything from middle to dated is settled, so the search resumes past dated and not
        // just past middle.
        low = dated + 1;
      } else {
        high = middle;
      }
    }
    return best;
  }

 private:
  const SnapshotHistory& history_;
  std::unordered_map<int, TStatRecord> records_;
  std::unordered_map<int, std::optional<QDateTime>> dates_;
};

// Subtracts the start record from the end record. The record at end must have a date: the fallback
// below then finds a dated record at end at the latest, and its date can be dereferenced.
ActivitySpan SpanOf(DatedHistory& history, int end, const QDateTime& now, int days) {
  const TStatRecord& last = history.Record(end);
  // The search includes end itself. When even that snapshot is older than the cutoff, start equals
  // end and every difference is 0, with since left empty.
  int start = history.NewestAtOrBefore(now.addDays(-days), end + 1);
  std::optional<QDate> since;
  if (start < 0) {
    start = history.DatedFrom(0, end + 1);
    since = history.Date(start)->date();
  }
  const TStatRecord& first = history.Record(start);
  // Widened to 64 bits before subtracting, so the difference cannot overflow a narrower type.
  return ActivitySpan{static_cast<std::int64_t>(last.battles) - first.battles,
                      static_cast<std::int64_t>(last.wins) - first.wins, last.er - first.er, since};
}

class ReaderHistory : public SnapshotHistory {
 public:
  // Keeps only a reference, so the reader must outlive this object.
  explicit ReaderHistory(const SnapshotReader& reader) : reader_(reader) {}
  int Count() const override { return reader_.Count(); }
  TStatRecord At(int i) const override { return reader_.At(i); }

 private:
  const SnapshotReader& reader_;
};

QString Dash() { return QStringLiteral("-"); }
QString SinceText(const std::optional<QDate>& since) {
  return since ? texts::PresentationText(texts::kSince, {since->toString(QStringLiteral("dd.MM")).toStdString()})
               : QString();
}
QString ShortDate(const QDate& date) { return CurrentLocale().toString(date, QLocale::ShortFormat); }

}  // namespace

std::optional<QDateTime> SnapshotDate(std::string_view stamp) {
  // The ISO form is tried first, so a stamp that would read both ways is taken as ISO.
  if (auto date = IsoStampDate(stamp)) return date;
  return StampDateTime(stamp);
}

MemberActivity ActivityOf(const SnapshotHistory& source, const QDateTime& now) {
  MemberActivity activity;
  activity.snapshots = source.Count();
  if (activity.snapshots == 0) return activity;
  DatedHistory history(source);
  const int newest = activity.snapshots - 1;
  // The rating and stamp come from the newest snapshot even when it has no date, while the spans
  // may end at an older one.
  activity.er = history.Record(newest).er;
  activity.newestStamp = history.Record(newest).stamp;
  activity.newest = history.Date(newest);
  // The spans end at the newest snapshot that has a date.
  const int end = history.DatedBack(newest);
  if (end >= 0) {
    activity.week = SpanOf(history, end, now, kWeekDays);
    activity.month = SpanOf(history, end, now, kMonthDays);
    // An empty since shows that a snapshot at or before the cutoff exists; a shorter history
    // without battles is therefore not called quiet.
    activity.quiet = !activity.month->since && activity.month->battles <= 0;
  }
  // Index 0 has no predecessor to compare with, so it never counts as a battle. A change on an
  // undated snapshot is passed over and the walk goes on to an older one.
  for (int i = newest; i > 0; --i) {
    if (history.Record(i).battles != history.Record(i - 1).battles && history.Date(i)) {
      activity.lastBattle = history.Date(i);
      break;
    }
  }
  return activity;
}

MemberActivity ActivityOfAccount(const AccountId& accountId, const QDateTime& now) {
  const std::optional<SnapshotReader> reader = SnapshotReader::Open(accountId);
  if (!reader) return {};
  return ActivityOf(ReaderHistory(*reader), now);
}

std::optional<double> WinShare(const ActivitySpan& span) {
  // Keeps a zero or negative battle count from becoming a divisor.
  if (span.battles <= 0) return std::nullopt;
  return SharePercent(span.wins, span.battles);
}

ClanActivitySummary SummaryOf(const std::vector<MemberActivityRow>& rows) {
  ClanActivitySummary summary;
  summary.members = static_cast<int>(rows.size());
  for (const MemberActivityRow& row : rows) {
    const MemberActivity& a = row.activity;
    // A span whose count did not rise is left out of both the member count and the total, so a
    // negative difference cannot lower the clan's sum.
    if (a.week && a.week->battles > 0) {
      ++summary.activeWeek;
      summary.battlesWeek += a.week->battles;
    }
    if (a.month && a.month->battles > 0) {
      ++summary.activeMonth;
      summary.battlesMonth += a.month->battles;
    }
  }
  return summary;
}

QString BattlesText(const std::optional<ActivitySpan>& span) {
  if (!span) return Dash();
  return QString::number(span->battles) + SinceText(span->since);
}

QString WinShareText(const std::optional<ActivitySpan>& span) {
  const std::optional<double> share = span ? WinShare(*span) : std::nullopt;
  // A share exists only if the span does, which makes reading since here valid.
  return share ? Fixed2(*share) + SinceText(span->since) : Dash();
}

QString ErText(const MemberActivity& activity) { return activity.snapshots > 0 ? Fixed2(activity.er) : Dash(); }

QString ErChangeText(const std::optional<ActivitySpan>& span) {
  if (!span) return Dash();
  return SignPrefix(span->erChange) + Fixed2(span->erChange) + SinceText(span->since);
}

QString DateText(const std::optional<QDateTime>& date) { return date ? ShortDate(date->date()) : Dash(); }

QString SummaryText(const ClanActivitySummary& s) {
  return texts::PresentationText(
      texts::kActivitySummary, {std::to_string(s.members), std::to_string(s.activeWeek), std::to_string(s.activeMonth),
                                std::to_string(s.battlesWeek), std::to_string(s.battlesMonth)});
}

std::string MemberActivityCsv(const std::vector<MemberActivityRow>& rows) {
  const char separator = CsvSeparator();
  std::string out = CsvStart();
  auto line = [&](const std::vector<std::string>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) out += separator;
      out += CsvField(fields[i], separator);
    }
    out += "\r\n";
  };
  // The order of these 13 names must match the fields of each row below, since nothing else ties
  // them together.
  line({"name", "role", "account_id", "battles_7d", "since_7d", "battles_30d", "since_30d", "win_share_30d", "er",
        "er_change_30d", "newest_snapshot", "last_battle", "quiet"});
  auto date = [](const std::optional<QDate>& d) { return d ? ShortDate(*d).toStdString() : std::string(); };
  auto dateTime = [&](const std::optional<QDateTime>& d) { return d ? date(d->date()) : std::string(); };
  for (const MemberActivityRow& row : rows) {
    const MemberActivity& a = row.activity;
    // Without a month span, its battles, since, win share and rating change are all empty fields,
    // but quiet is still written as 0.
    const std::optional<double> share = a.month ? WinShare(*a.month) : std::nullopt;
    line({row.name.toStdString(), row.role.toStdString(), row.accountId,
          a.week ? std::to_string(a.week->battles) : std::string(), a.week ? date(a.week->since) : std::string(),
          a.month ? std::to_string(a.month->battles) : std::string(), a.month ? date(a.month->since) : std::string(),
          share ? FormatFixed(*share, 2) : std::string(), a.snapshots > 0 ? FormatFixed(a.er, 2) : std::string(),
          a.month ? FormatFixed(a.month->erChange, 2) : std::string(), dateTime(a.newest), dateTime(a.lastBattle),
          a.quiet ? "1" : "0"});
  }
  return out;
}

}  // namespace brontal

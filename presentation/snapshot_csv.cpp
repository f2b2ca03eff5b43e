#include "presentation/snapshot_csv.h"

#include <QLocale>
#include <array>
#include <cstdint>

#include "platform/codepage.h"
#include "platform/locale_text.h"
#include "presentation/snapshot_figures.h"

namespace brontal {
namespace {

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kLineEnd = "\r\n";

using Field = std::int32_t TStatRecord::*;
struct Column {
  const char* name;
  Field field;
};
// The 24 counters in the order of the record's layout (hit_percent, a byte, apart).
constexpr std::array<Column, 6> kCountersBeforeHits = {{
    {"battles", &TStatRecord::battles},
    {"wins", &TStatRecord::wins},
    {"losses", &TStatRecord::losses},
    {"survived", &TStatRecord::survived},
    {"destroyed", &TStatRecord::destroyed},
    {"detected", &TStatRecord::detected},
}};
constexpr std::array<Column, 17> kCountersAfterHits = {{
    {"damage", &TStatRecord::damage},
    {"capture_points", &TStatRecord::capture_points},
    {"defense_points", &TStatRecord::defense_points},
    {"total_xp", &TStatRecord::total_xp},
    {"avg_xp", &TStatRecord::avg_xp},
    {"max_xp", &TStatRecord::max_xp},
    {"rating_spotted", &TStatRecord::rating_spotted},
    {"rating_integrated", &TStatRecord::rating_integrated},
    {"rating_battle_wins", &TStatRecord::rating_battle_wins},
    {"rating_battle_avg_performance", &TStatRecord::rating_battle_avg_performance},
    {"rating_battle_avg_xp", &TStatRecord::rating_battle_avg_xp},
    {"rating_battles", &TStatRecord::rating_battles},
    {"rating_ctf_points", &TStatRecord::rating_ctf_points},
    {"rating_damage_dealt", &TStatRecord::rating_damage_dealt},
    {"rating_dropped_ctf_points", &TStatRecord::rating_dropped_ctf_points},
    {"rating_frags", &TStatRecord::rating_frags},
    {"rating_xp", &TStatRecord::rating_xp},
}};

// A text field, quoted when it holds the separator, a quote or a line break.
std::string TextField(const std::string& utf8, char separator) {
  if (utf8.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string::npos) return utf8;
  std::string quoted = "\"";
  for (const char c : utf8) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

class Row {
 public:
  explicit Row(std::string& out, char separator) : out_(out), separator_(separator) {}
  Row& operator<<(const std::string& field) {
    if (!first_) out_ += separator_;
    first_ = false;
    out_ += field;
    return *this;
  }
  ~Row() { out_ += kLineEnd; }
  Row(const Row&) = delete;
  Row& operator=(const Row&) = delete;

 private:
  std::string& out_;
  char separator_;
  bool first_ = true;
};

}  // namespace

char CsvSeparator() { return DecimalSeparator() == ',' ? ';' : ','; }
std::string CsvStart() { return kByteOrderMark; }
std::string CsvField(const std::string& utf8, char separator) { return TextField(utf8, separator); }

std::string SnapshotsCsv(const std::vector<TStatRecord>& records) {
  const char separator = CsvSeparator();
  std::string out = kByteOrderMark;
  out.reserve(records.size() * 200 + 600);
  {
    Row header(out, separator);
    header << "stamp";
    for (const auto& column : kCountersBeforeHits) header << column.name;
    header << "hit_percent";
    for (const auto& column : kCountersAfterHits) header << column.name;
    header << "er"
           << "win_share"
           << "loss_share"
           << "draw_share"
           << "survival_share";
  }
  for (const auto& record : records) {
    Row row(out, separator);
    row << TextField(Cp1251ToUtf8(record.stamp), separator);
    for (const auto& column : kCountersBeforeHits) row << std::to_string(record.*column.field);
    row << std::to_string(int{record.hit_percent});
    for (const auto& column : kCountersAfterHits) row << std::to_string(record.*column.field);
    const SnapshotShares shares = Shares(record);
    row << FormatFixed(record.er, 2) << FormatFixed(shares.wins, 2) << FormatFixed(shares.losses, 2)
        << FormatFixed(shares.draws, 2) << FormatFixed(shares.survived, 2);
  }
  return out;
}

std::string ClanRatingCsv(const std::vector<ClanRatingPoint>& points) {
  const char separator = CsvSeparator();
  const QLocale locale = CurrentLocale();
  std::string out = kByteOrderMark;
  {
    Row(out, separator) << "date"
                        << "er"
                        << "members";
  }
  for (const auto& point : points) {
    Row(out, separator) << TextField(locale.toString(point.date, QLocale::ShortFormat).toStdString(), separator)
                        << FormatFixed(point.rating, 2) << std::to_string(point.members);
  }
  return out;
}

}  // namespace brontal

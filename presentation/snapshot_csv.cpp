/*
 * Builds CSV text from stat records by two routes, one from decoded records in memory and one from
 * a snapshot file's stored bytes, and a smaller table from clan rating points. Both record routes
 * share AppendHeader and take their counters from the same two column tables, with hit_percent
 * written by hand between them. The closing figures, er and the four shares, are listed separately
 * in AppendHeader, AppendRow and SnapshotsCsv, so a change to their order has to be made in all
 * three. The separator is read once per export and passed down, which keeps one text consistent
 * from header to last row.
 */
#include "presentation/snapshot_csv.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "platform/codepage.h"
#include "platform/locale_text.h"
#include "presentation/snapshot_figures.h"
#include "store/file_io.h"
#include "store/paths.h"

namespace brontal {
namespace {

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kLineEnd = "\r\n";

using Field = std::int32_t TStatRecord::*;
// Ties a header name to the counter it labels, so the header loop and the value loops walk one
// table and cannot drift apart.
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
// The table is split here because hit_percent is a byte and cannot be reached through a pointer to
// a std::int32_t member. 6 counters before it and 17 after it make 24 with hit_percent itself.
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
    // A quote inside a quoted field is written twice, so a"b comes out as "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// The stored offsets of the columns' counters (store/stat_record.h), worked
// out once.
template <std::size_t N>
consteval std::array<std::size_t, N> OffsetsOf(const std::array<Column, N>& columns) {
  // Runs at compile time only, so rows built from bytes pay nothing for the lookup. Offsets keep
  // the order of the columns, which is what lines AppendRow's values up with the header.
  std::array<std::size_t, N> offsets{};
  for (std::size_t i = 0; i < N; ++i) offsets[i] = CounterOffset(columns[i].field);
  return offsets;
}
constexpr std::array<std::size_t, 6> kOffsetsBeforeHits = OffsetsOf(kCountersBeforeHits);
constexpr std::array<std::size_t, 17> kOffsetsAfterHits = OffsetsOf(kCountersAfterHits);

void AppendInt(std::string& out, long long value) {
  // The longest long long, -9223372036854775808, takes 20 characters, so the conversion always
  // fits and its error code needs no check. to_chars writes no terminator, hence the append up to
  // result.ptr.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// One snapshot's row from its stored bytes, as SnapshotsCsv writes it from
// the decoded record.
void AppendRow(std::string& out, const std::uint8_t* record, char separator, char decimal) {
  const std::string_view stamp = RecordStamp(record);
  // Not null-terminated, so the string_view below is given its length explicitly.
  const char special[] = {separator, '"', '\r', '\n'};
  // A plain ASCII stamp is its own UTF-8 and needs no quotes: no conversion.
  const bool plain =
      std::all_of(stamp.begin(), stamp.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }) &&
      stamp.find_first_of(std::string_view(special, sizeof special)) == std::string_view::npos;
  if (plain) {
    out += stamp;
  } else {
    out += TextField(Cp1251ToUtf8(stamp), separator);
  }
  for (const std::size_t offset : kOffsetsBeforeHits) {
    out += separator;
    AppendInt(out, RecordInt32(record, offset));
  }
  out += separator;
  AppendInt(out, RecordHitPercent(record));
  for (const std::size_t offset : kOffsetsAfterHits) {
    out += separator;
    AppendInt(out, RecordInt32(record, offset));
  }
  // Widened to 64 bits before the draws are derived by subtraction, so battles - losses - wins
  // cannot overflow.
  const std::int64_t battles = RecordInt32(record, kBattlesOffset);
  const std::int64_t wins = RecordInt32(record, kWinsOffset);
  const std::int64_t losses = RecordInt32(record, kLossesOffset);
  // The order must match the last five header names. With 200 battles, 110 wins and 80 losses the
  // draws are 10, and the win, loss and draw shares are 55, 40 and 5 percent.
  const double values[] = {RecordEr(record), SharePercent(wins, battles), SharePercent(losses, battles),
                           SharePercent(battles - losses - wins, battles),
                           SharePercent(RecordInt32(record, kSurvivedOffset), battles)};
  for (const double value : values) {
    out += separator;
    AppendFixed(out, value, 2, decimal);
  }
  out += kLineEnd;
}

// One CSV line under construction: a separator goes before each field but the first, and the
// destructor writes the line end. The line is therefore complete only when the object goes out of
// scope, and `out` must outlive it. Fields are appended as given, so text that may need quotes has
// to pass through TextField first.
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
  // A copy would write a second line end when it was destroyed.
  Row(const Row&) = delete;
  Row& operator=(const Row&) = delete;

 private:
  std::string& out_;
  char separator_;
  bool first_ = true;
};

void AppendHeader(std::string& out, char separator) {
  out += kByteOrderMark;
  {
    // The inner scope ends the header line before the function returns.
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
}

}  // namespace

char CsvSeparator() { return DecimalSeparator() == ',' ? ';' : ','; }
std::string CsvStart() { return kByteOrderMark; }
std::string CsvField(const std::string& utf8, char separator) { return TextField(utf8, separator); }

std::string SnapshotsCsv(const std::vector<TStatRecord>& records) {
  const char separator = CsvSeparator();
  std::string out;
  // An estimate of 200 bytes a row and 600 for the header, to spare reallocations; a longer text
  // simply grows the string.
  out.reserve(records.size() * 200 + 600);
  AppendHeader(out, separator);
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

void WriteSnapshotsCsv(const AccountId& accountId, const std::function<void(std::string_view)>& sink) {
  const char separator = CsvSeparator();
  const char decimal = DecimalSeparator();
  static constexpr size_t kPiece = size_t{1} << 20;
  std::string out;
  // The buffer is handed over only after a row has taken it to kPiece or beyond, so the extra 4096
  // bytes leave room for that last row without reallocating.
  out.reserve(kPiece + 4096);
  AppendHeader(out, separator);
  ReadRecordChunks(SnapshotFile(accountId), kStatRecordSize,
                   [&](const std::uint8_t* records, size_t count, std::uint64_t) {
                     for (size_t r = 0; r < count; ++r) {
                       AppendRow(out, records + r * kStatRecordSize, separator, decimal);
                       if (out.size() >= kPiece) {
                         // The sink gets a view of `out`, which is cleared and refilled right
                         // after, so a sink that needs the bytes later must copy them.
                         sink(out);
                         out.clear();
                       }
                     }
                   });
  // Hands over the remainder. For a file without records this is the header alone.
  if (!out.empty()) sink(out);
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
    // The temporary Row dies at the end of this statement, which writes the line end. The date is
    // in the locale's short form and could contain the separator, so it goes through TextField.
    Row(out, separator) << TextField(locale.toString(point.date, QLocale::ShortFormat).toStdString(), separator)
                        << FormatFixed(point.rating, 2) << std::to_string(point.members);
  }
  return out;
}

}  // namespace brontal

#include "service/refresh.h"

#include <cmath>

#include "platform/locale_text.h"
#include "platform/message.h"
#include "service/download.h"
#include "service/extract.h"
#include "service/texts.h"
#include "service/urls.h"
#include "store/paths.h"

namespace brontal {
const std::array<StatKey, 24> StatKeys = {{
    {"Проведено боёв:", Extractor::Label, &TStatRecord::battles},
    {"Побед:", Extractor::Label, &TStatRecord::wins},
    {"Проигрышей:", Extractor::Label, &TStatRecord::losses},
    {"Выжил в битвах:", Extractor::Label, &TStatRecord::survived},
    {"Уничтожено:", Extractor::Label, &TStatRecord::destroyed},
    {"Обнаружено:", Extractor::Label, &TStatRecord::detected},
    {"Процент попадания:", Extractor::Label, nullptr},  // hit_percent, a byte
    {"Нанесенные повреждения:", Extractor::Label, &TStatRecord::damage},
    {"Очки захвата базы:", Extractor::Label, &TStatRecord::capture_points},
    {"Очки защиты базы:", Extractor::Label, &TStatRecord::defense_points},
    // "Суммарный опы" and the first byte of "т", so that it matches "Суммарный опыт".
    {"Суммарный опы\xD1", Extractor::Label, &TStatRecord::total_xp},
    {"Средний опыт за бой:", Extractor::Label, &TStatRecord::avg_xp},
    {"Максимальный опыт за бой:", Extractor::Label, &TStatRecord::max_xp},
    {"\"integrated_rating\":", Extractor::Rating, &TStatRecord::rating_integrated},
    {"\"battle_avg_performance\":", Extractor::Rating, &TStatRecord::rating_battle_avg_performance},
    {"\"battle_avg_xp\":", Extractor::Rating, &TStatRecord::rating_battle_avg_xp},
    {"\"battle_wins\":", Extractor::Rating, &TStatRecord::rating_battle_wins},
    {"\"battles\":", Extractor::Rating, &TStatRecord::rating_battles},
    {"\"ctf_points\":", Extractor::Rating, &TStatRecord::rating_ctf_points},
    {"\"damage_dealt\":", Extractor::Rating, &TStatRecord::rating_damage_dealt},
    {"\"dropped_ctf_points\":", Extractor::Rating, &TStatRecord::rating_dropped_ctf_points},
    {"\"frags\":", Extractor::Rating, &TStatRecord::rating_frags},
    {"\"spotted\":", Extractor::Rating, &TStatRecord::rating_spotted},
    {"\"xp\":", Extractor::Rating, &TStatRecord::rating_xp},
}};

TStatRecord ExtractCounters(const TextLines& doc) {
  TStatRecord record;
  for (const StatKey& row : StatKeys) {
    const std::string digits =
        row.extractor == Extractor::Label ? FindLabelValue(doc, row.key) : FindRatingValue(doc, row.key);
    const std::int32_t value = ParseInt32(digits);
    if (row.field)
      record.*row.field = value;
    else
      record.hit_percent = static_cast<std::uint8_t>(value % 256);
  }
  return record;
}

std::string EfficiencyRatingText(const TStatRecord& c, double averageTier) {
  if (c.battles == 0) return "0";
  using Real = long double;
  const Real battles = c.battles;
  const Real tier = averageTier;
  const Real capture = std::log(c.capture_points / battles + 1) / std::log(Real(1.732)) * 150;
  const Real damage = c.damage / battles * (10 / (tier + 2)) * (Real(0.23) + 2 * tier / 100);
  const Real destroyed = c.destroyed / battles * 250;
  const Real detected = c.detected / battles * 150;
  const Real defense = c.defense_points / battles * 150;
  const Real rating = capture + (damage + destroyed + detected) + defense;
  return FormatFixed(static_cast<double>(rating), 2);
}

namespace {

// Every account document carries the battles label; a reply without it is an
// error reply, not statistics, and must not be stored as zeros.
bool IsAccountDocument(std::string_view text) { return text.find(StatKeys[0].key) != std::string_view::npos; }

}  // namespace

bool FetchAccountDocument(const AccountId& accountId) {
  if (!DownloadToFile(AccountDocumentUrl(accountId), kAccountDocument)) return false;
  std::string bytes;
  return TryReadFileBytes(kAccountDocument, bytes) && IsAccountDocument(bytes);
}

bool RefreshPlayerStats(const AccountId& accountId, std::uint8_t tellUnchanged) {
  if (!DownloadToFile(AccountDocumentUrl(accountId), kAccountDocument)) return false;

  TextLines doc;
  if (!LoadAccountDocument(doc)) return false;
  if (!IsAccountDocument(doc.text())) return false;

  // Every value and the rating come first, so a bad value stops the refresh
  // whether or not anything would be stored.
  TStatRecord record = ExtractCounters(doc);
  record.stamp = StampText().substr(0, kStampCapacity);
  const double tier = AverageTier(doc, record.battles);
  record.er = ParseFloat(EfficiencyRatingText(record, tier));

  const std::string file = SnapshotFile(accountId);
  if (!EnsureFile(file)) return false;
  if (LastBattleCount(accountId) == record.battles) {
    if (tellUnchanged == 1) ShowError(texts::ServiceText(texts::kBattleCountUnchanged));
    return false;
  }
  StoreSnapshot(accountId, record);
  return true;
}

}  // namespace brontal

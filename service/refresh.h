#pragma once
// Refreshing one account: download, 24 counters, average tier, efficiency
// rating, stamp, and a snapshot stored when the battle count changed.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/stat_record.h"
#include "store/text_lines.h"

namespace brontal {

enum class Extractor { Label, Rating };

struct StatKey {
  std::string_view key;  // UTF-8 bytes as searched
  Extractor extractor;
  std::int32_t TStatRecord::*field;  // nullptr for hit_percent (a byte)
};

// The 24 keys in table order.
extern const std::array<StatKey, 24> StatKeys;

// The counters of a document (stamp and er left empty). Throws
// ConversionError for a digit text that does not fit 32 bits.
TStatRecord ExtractCounters(const TextLines& doc);

// The rating text "%1.2f" in the current locale; "0" when battles is 0.
std::string EfficiencyRatingText(const TStatRecord& counters, double averageTier);

// The account document into players/pl_html.tmp; true when it arrived and is
// statistics, false for a failed download or an error reply (no battles label).
bool FetchAccountDocument(const AccountId& accountId);

// True when a snapshot was stored. False when the download failed, the reply
// is no account document (no battles label), or the battle count is unchanged
// (then "Количество боев не изменилось" is shown when tellUnchanged is 1).
// Errors that abandon the refresh are thrown (BrontalError) and store nothing.
bool RefreshPlayerStats(const AccountId& accountId, std::uint8_t tellUnchanged);

}  // namespace brontal

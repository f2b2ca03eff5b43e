#include "service/clan.h"

#include <QString>
#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/codepage.h"
#include "platform/digits.h"
#include "platform/errors.h"
#include "platform/locale_text.h"
#include "platform/message.h"
#include "service/download.h"
#include "service/refresh.h"
#include "service/texts.h"
#include "service/urls.h"
#include "store/paths.h"
#include "store/roster.h"
#include "store/roster_changes.h"
#include "store/settings.h"
#include "store/stat_record.h"
#include "store/text_lines.h"

namespace brontal {
namespace {

// The three member keys and how many characters close their value's line.
constexpr std::string_view kAccountIdKey = "\"account_id\": ";
constexpr size_t kAccountIdTail = 2;  // comma and blank
constexpr std::string_view kRoleKey = "\"role_localised\": \"";
constexpr size_t kRoleTail = 3;  // closing quote, comma and blank
constexpr std::string_view kNameKey = "\"account_name\": \"";
constexpr size_t kNameTail = 1;  // closing quote

// Appends what stands between the key's first occurrence and the fixed tail of
// the line; nothing when the line is too short for a value.
void AppendValue(std::string_view line, std::string_view key, size_t tail, std::string& value) {
  const size_t at = line.find(key);
  if (at == std::string_view::npos) return;
  const size_t begin = at + key.size();
  if (line.size() < tail) return;
  const size_t end = line.size() - tail;
  if (end > begin) value.append(line.substr(begin, end - begin));
}

std::string Cut(std::string text, size_t capacity) {
  if (text.size() > capacity) text.resize(capacity);
  return text;
}

bool FileExists(const std::string& relative) {
  std::error_code ec;
  return std::filesystem::exists(WorkPath(relative), ec);
}

// The roster as it stood before this rewrite; nullopt when the clan has
// none yet (or one that no longer reads, which is compared with nothing).
std::optional<std::vector<TRosterRecord>> PreviousRoster(const ClanId& clanId) {
  if (!FileExists(RosterFile(clanId))) return std::nullopt;
  try {
    return ReadRoster(clanId);
  } catch (const FileAccessError&) {
    return std::nullopt;
  }
}

}  // namespace

bool FetchClanDocument(const ClanId& clanId) {
  const std::string url = ClanDocumentUrl(clanId);
  EnsureFolder(kKlansFolder);
  return DownloadToFile(url, kClanDocument);
}

std::string ExtractClanValue(std::string_view key) {
  std::string bytes;
  if (!TryReadFileBytes(kClanDocument, bytes)) {
    ShowError(texts::ServiceText(texts::kCannotOpenDocument));
    throw FileAccessError(std::string(kClanDocument), texts::ServiceText(texts::kCannotOpenFile));
  }
  const TextLines doc(std::move(bytes));
  std::string digits;
  for (const std::string_view line : doc.lines()) {
    const size_t at = line.find(key);
    if (at == std::string_view::npos) continue;
    for (const char c : line.substr(at + key.size()))
      if (IsDecimalDigit(c)) digits.push_back(c);
    if (!digits.empty()) break;
  }
  return digits;
}

std::uint8_t ClanMemberCount() {
  const std::int32_t count = ParseInt32(ExtractClanValue(kMembersCountKey));
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(count) % 256U);
}

std::string RoleTitle(std::string_view roleValue) {
  for (const auto& [key, title] : texts::kRoleNames)
    if (roleValue == key) return Utf8ToCp1251(title);
  return std::string(roleValue);
}

std::string ShownRoleTitle(std::string_view storedTitle) {
  // Russian shows the file's own bytes, a title cut to its field included.
  if (InterfaceLanguage() == Language::Russian) return Cp1251ToUtf8(storedTitle);
  // The roster keeps a title cut to its field; a long one is known by its cut.
  for (const auto& role : texts::kRoleNames)
    if (storedTitle == Cut(Utf8ToCp1251(role.title), kRosterRoleCapacity)) return texts::ServiceText(role.title);
  return Cp1251ToUtf8(storedTitle);
}

std::vector<TRosterRecord> WriteClanRoster(const ClanId& clanId) {
  // The document is read before the roster is emptied, so a missing document
  // leaves the previous roster in place.
  const TextLines doc(ReadFileBytes(kClanDocument));
  const std::optional<std::vector<TRosterRecord>> before = PreviousRoster(clanId);
  EmptyRoster(clanId);
  std::vector<TRosterRecord> now;
  std::string id;
  std::string role;
  std::string name;
  for (const std::string_view line : doc.lines()) {
    AppendValue(line, kAccountIdKey, kAccountIdTail, id);
    AppendValue(line, kRoleKey, kRoleTail, role);
    AppendValue(line, kNameKey, kNameTail, name);
    if (id.empty() || role.empty() || name.empty()) continue;
    now.push_back(TRosterRecord{Cut(std::move(name), kRosterNameCapacity), Cut(std::move(id), kRosterIdCapacity),
                                Cut(RoleTitle(role), kRosterRoleCapacity)});
    AppendRosterRecord(clanId, now.back());
    id.clear();
    role.clear();
    name.clear();
  }
  // The first roster of a clan has nothing to compare with.
  if (!before) return now;
  const std::string when = Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
  try {
    AppendRosterChanges(clanId, CompareRosters(*before, now, when));
  } catch (const FileAccessError& error) {
    // The roster itself is written: the opening goes on, and the user is told.
    ShowError(texts::ServiceText(texts::kRosterHistoryFailed) + error.what());
  }
  return now;
}

double ClanRating(const std::vector<TRosterRecord>& roster, unsigned memberCount, const RefreshProgress& progress) {
  double sum = 0.0;
  // An id that is not decimal digits names no snapshot file and cannot be
  // refreshed; such a member counts like one without snapshots.
  auto missing = [](const TRosterRecord& member) {
    const std::optional<AccountId> id = AccountId::Parse(member.accountId);
    return id && !FileExists(SnapshotFile(*id));
  };
  const int refreshes = static_cast<int>(std::count_if(roster.begin(), roster.end(), missing));
  int refreshed = 0;
  for (const TRosterRecord& member : roster) {
    const std::optional<AccountId> id = AccountId::Parse(member.accountId);
    if (!id) continue;
    const std::string file = SnapshotFile(*id);
    if (!FileExists(file)) {
      // Counted before any refresh: a member listed twice stays within total.
      if (progress && refreshed < refreshes) progress(++refreshed, refreshes);
      RefreshPlayerStats(*id, 0);
    }
    // Still missing (its download failed): no snapshots to count.
    if (!FileExists(file)) continue;
    if (const auto newest = NewestSnapshot(*id)) sum += newest->er;
  }
  if (sum > 0.0 && memberCount > 0) return sum / memberCount;
  return 0.0;
}

}  // namespace brontal

/*
 * Finds who joined or left between two readings of a clan's roster and keeps those changes as a
 * text history per clan. CompareRosters matches members by account id alone and builds the
 * changes, AppendRosterChanges adds them to the history as tab-separated lines, and
 * ReadRosterChanges parses such lines back. The writer and the reader must agree on the five
 * fields and their order.
 */
#include "store/roster_changes.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/errors.h"
#include "store/file_io.h"
#include "store/paths.h"
#include "store/text_lines.h"
#include "store/texts.h"

namespace brontal {
namespace {

// Roster text is Windows-1251 while changes carry UTF-8, so name and role are converted here,
// once; reading the history converts nothing.
RosterChange ChangeOf(const TRosterRecord& member, bool joined, std::string_view when) {
  return RosterChange{std::string(when), joined, member.accountId, Cp1251ToUtf8(member.name),
                      Cp1251ToUtf8(member.role)};
}

std::set<std::string> Ids(const std::vector<TRosterRecord>& roster) {
  std::set<std::string> ids;
  for (const TRosterRecord& member : roster) ids.insert(member.accountId);
  return ids;
}

// Tabs and line breaks would break the line apart: they become blanks.
std::string Field(std::string_view text) {
  // One tab left inside a name would give the line six fields, and ReadRosterChanges would skip
  // it.
  std::string field(text);
  for (char& c : field)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return field;
}

// A folder, FIFO or device in the history's place is an error, never opened.
void RequireRegularOrMissing(const std::string& relative) {
  // symlink_status looks at the link itself, which tells a dangling link from a plain missing
  // file; both pass as missing.
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(WorkPath(relative), ec);
  if (ec || status.type() == std::filesystem::file_type::not_found) return;
  const auto target = std::filesystem::status(WorkPath(relative), ec);
  if (status.type() == std::filesystem::file_type::symlink &&
      (ec || target.type() == std::filesystem::file_type::not_found))
    return;
  // The target's type decides, so a link to a regular file is accepted.
  if (target.type() != std::filesystem::file_type::regular)
    throw FileAccessError(relative, texts::StoreText(texts::kNotARegularFile));
}

}  // namespace

std::string RosterChangesFile(const ClanId& clanId) {
  return std::string(kKlansFolder) + "/" + std::string(clanId.text()) + "_changes.txt";
}

std::vector<RosterChange> CompareRosters(const std::vector<TRosterRecord>& before,
                                         const std::vector<TRosterRecord>& now, std::string_view when) {
  std::vector<RosterChange> changes;
  // An empty side yields no changes; otherwise an empty earlier roster would report each current
  // member as joined.
  if (before.empty() || now.empty()) return changes;
  const std::set<std::string> beforeIds = Ids(before);
  const std::set<std::string> nowIds = Ids(now);
  // Before {1, 2} and now {2, 3, 3} give "+3" once, then "-1": joins come first, then departures,
  // each in roster order. A new name or role under the same id is no change.
  std::set<std::string> told;  // a member listed twice is one change
  for (const TRosterRecord& member : now)
    if (!beforeIds.contains(member.accountId) && told.insert("+" + member.accountId).second)
      changes.push_back(ChangeOf(member, true, when));
  for (const TRosterRecord& member : before)
    if (!nowIds.contains(member.accountId) && told.insert("-" + member.accountId).second)
      changes.push_back(ChangeOf(member, false, when));
  return changes;
}

void AppendRosterChanges(const ClanId& clanId, const std::vector<RosterChange>& changes) {
  // Without changes the history is neither created nor rewritten.
  if (changes.empty()) return;
  const std::string file = RosterChangesFile(clanId);
  // Has to precede the read below, which would otherwise be the first to meet a FIFO or device.
  RequireRegularOrMissing(file);
  std::string bytes;
  if (std::filesystem::exists(WorkPath(file))) {
    bytes = ReadFileBytes(file);
    // A last line cut short (a file edited by hand) is closed first.
    if (!bytes.empty() && bytes.back() != '\n') bytes += "\r\n";
  }
  // The old text stays in front and is written back whole, including lines the reader would skip.
  for (const RosterChange& change : changes) {
    bytes += Field(change.when) + "\t" + (change.joined ? "+" : "-") + "\t" + Field(change.accountId) + "\t" +
             Field(change.name) + "\t" + Field(change.role) + "\r\n";
  }
  // Told under the history's name, not a scratch file's, which the user never sees.
  ReplaceFile(WorkPath(file), {file, file, std::string(clanId.text()) + "_changes.tmp"}, bytes);
}

std::vector<RosterChange> ReadRosterChanges(const ClanId& clanId) {
  const std::string file = RosterChangesFile(clanId);
  std::string bytes;
  // A clan without a history has no changes; this is not an error.
  if (!std::filesystem::exists(WorkPath(file))) return {};
  bytes = ReadFileBytes(file);
  std::vector<RosterChange> changes;
  const TextLines lines(std::move(bytes));
  for (const std::string_view line : lines.lines()) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    // The piece after the last tab is a field too, even when empty, so four tabs make five fields
    // and a member without a role is kept.
    fields.push_back(line.substr(start));
    // Lines of another shape are passed over, so one damaged line does not cost the rest of the
    // history.
    if (fields.size() != 5 || (fields[1] != "+" && fields[1] != "-")) continue;
    changes.push_back(RosterChange{std::string(fields[0]), fields[1] == "+", std::string(fields[2]),
                                   std::string(fields[3]), std::string(fields[4])});
  }
  return changes;
}

}  // namespace brontal

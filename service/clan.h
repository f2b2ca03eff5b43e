#pragma once
// The chosen clan's member document and its roster, and the clan rating.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/ids.h"
#include "store/roster.h"
#include "store/saved_lists.h"

namespace brontal {

// EnsureFolder("klans"), then the clan document into klans/kl_html.tmp; false
// for a failed download or an id that is neither digits nor "-".
bool FetchClanDocument(const ClanId& clanId);

// The key of the member count line of the clan document.
inline constexpr std::string_view kMembersCountKey = "\"members_count\":";

// The digits after `key` on the first document line that yields any; empty
// when none does. Shows "Ошибка открытия файла =\" and throws when the clan
// document cannot be opened.
std::string ExtractClanValue(std::string_view key);

// The member count the clan document states, kept in 8 bits as the clan window
// holds it. Throws ConversionError when the document states no usable count.
std::uint8_t ClanMemberCount();

// Role key of the document to the Windows-1251 title stored in the roster.
std::string RoleTitle(std::string_view roleValue);
// A title as the roster stores it (Windows-1251, Russian) as the interface
// shows it (UTF-8): read back to its role and translated; a title of no known
// role as it stands.
std::string ShownRoleTitle(std::string_view storedTitle);

// Empties the clan's roster and appends every member completed in the clan
// document; returns the records written, in file order.
std::vector<TRosterRecord> WriteClanRoster(const ClanId& clanId);

// Told before each member's refresh: the n-th (from 1) of total refreshes.
using RefreshProgress = std::function<void(int n, int total)>;

// The clan rating: mean of the newest er of each member of a roster already
// read, over memberCount; members without a snapshot file are refreshed first
// (told to progress); a member still without one counts as a member without
// snapshots; a count of 0 gives 0.
double ClanRating(const std::vector<TRosterRecord>& roster, unsigned memberCount,
                  const RefreshProgress& progress = nullptr);

}  // namespace brontal

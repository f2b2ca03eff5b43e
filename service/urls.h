#pragma once
// The addresses the program asks for. Hosts and the token are build values
// (platform/build_values.h); ids are checked types (store/ids.h) and search
// texts are percent-encoded before they go into an address.
#include <string>
#include <string_view>

#include "store/ids.h"

namespace brontal {

std::string AccountDocumentUrl(const AccountId& accountId);  // /community/accounts/ID/api/1.0/?source_token=T
std::string ClanDocumentUrl(const ClanId& clanId);           // /community/clans/ID/api/1.0/?source_token=T
std::string AccountSearchUrl(
    std::string_view text);  // /community/accounts/api/1.1/?source_token=T&search=...&offset=0&limit=100
std::string ClanSearchUrl(
    std::string_view text);   // /community/clans/api/1.1/?source_token=T&search=...&offset=0&limit=100
std::string ForumTopicUrl();  // /index.php?/topic/567247-<Windows-1251 "бронтал", percent-encoded>
std::string ProfilePageUrl(const AccountId& accountId);  // site host + /community/accounts/ID
std::string SiteAddress();                               // "http://" + site host, for messages

}  // namespace brontal

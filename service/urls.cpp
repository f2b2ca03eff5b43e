#include "service/urls.h"

#include "platform/build_values.h"
#include "platform/codepage.h"
#include "platform/percent_encoding.h"
#include "store/paths.h"

namespace brontal {
namespace {

std::string ApiBase() { return "http://" + ApiHost(); }

}  // namespace

std::string AccountDocumentUrl(const AccountId& accountId) {
  return ApiBase() + "/community/accounts/" + accountId.str() +
         "/api/1.0/?source_token=" + PercentEncode(SourceToken());
}

std::string ClanDocumentUrl(const ClanId& clanId) {
  return ApiBase() + "/community/clans/" + clanId.str() + "/api/1.0/?source_token=" + PercentEncode(SourceToken());
}

std::string AccountSearchUrl(std::string_view text) {
  return ApiBase() + "/community/accounts/api/1.1/?source_token=" + PercentEncode(SourceToken()) +
         "&search=" + PercentEncode(text) + "&offset=0&limit=100";
}

std::string ClanSearchUrl(std::string_view text) {
  return ApiBase() + "/community/clans/api/1.1/?source_token=" + PercentEncode(SourceToken()) +
         "&search=" + PercentEncode(text) + "&offset=0&limit=100";
}

std::string ForumTopicUrl() {
  // The topic's last word travels as its Windows-1251 bytes, percent-encoded:
  // raw bytes above 0x7F are not valid in a URL (libcurl would send them as
  // they are); the server decodes the same bytes.
  return "http://" + ForumHost() + "/index.php?/topic/567247-" + PercentEncode(Utf8ToCp1251("бронтал"));
}

std::string ProfilePageUrl(const AccountId& accountId) {
  return SiteAddress() + "/community/accounts/" + accountId.str();
}

std::string SiteAddress() { return "http://" + SiteHost(); }

}  // namespace brontal

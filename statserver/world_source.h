#pragma once
// Where the server's world comes from. The simulated world answers inside the
// server itself; another source (the live gateway to the public game API)
// plugs in behind this interface and answers the same requests, already
// checked by the server (ids are decimal, the token is right, the search text
// is 1 to 100 bytes).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace brontal::statserver {

struct SourceReply {
  int status = 200;
  std::string contentType = "application/json; charset=utf-8";
  std::string body;
  std::string location;  // for a redirect
};

class WorldSource {
 public:
  virtual ~WorldSource() = default;

  // /community/accounts/ID/api/1.0/ and /community/clans/ID/api/1.0/
  virtual SourceReply AccountDocument(std::int64_t accountId) = 0;
  virtual SourceReply ClanDocument(std::int64_t clanId) = 0;
  // /community/accounts/api/1.1/ and /community/clans/api/1.1/
  virtual SourceReply AccountSearch(std::string_view text, size_t offset, size_t limit) = 0;
  virtual SourceReply ClanSearch(std::string_view text, size_t offset, size_t limit) = 0;
  // The web site's profile page /community/accounts/ID
  virtual SourceReply ProfilePage(std::int64_t accountId) = 0;
};

}  // namespace brontal::statserver

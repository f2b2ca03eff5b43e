#pragma once
// Where the server's world comes from. The simulated world answers inside the
// server itself; another source (the live gateway to the public game API)
// plugs in behind this interface and answers the same requests, already
// checked by the server (ids are decimal, the token is right, the search text
// is 1 to 100 bytes).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brontal::statserver {

struct SourceReply {
  int status = 200;
  std::string contentType = "application/json; charset=utf-8";
  std::string body;
  std::string location;  // for a redirect
};

// One of the program's requests as the front hands it to a source.
struct SourceRequest {
  enum class Kind { AccountDocument, ClanDocument, AccountSearch, ClanSearch, ProfilePage };
  Kind kind = Kind::AccountDocument;
  std::int64_t id = 0;  // the documents and the profile page
  std::string text;     // the searches
  size_t offset = 0;
  size_t limit = 0;
  // When the front took the request: a source's deadline for it counts from
  // then, so time spent queued in the front counts too.
  std::chrono::steady_clock::time_point arrived = std::chrono::steady_clock::now();
};

class WorldSource {
 public:
  virtual ~WorldSource() = default;

  // The request answered, by the method of its kind.
  virtual SourceReply Answer(const SourceRequest& request);
  // Without any wait: the answer when the source has it at once (a cached
  // document, a search too short to send), else nothing. The front asks this
  // first and lets only the others wait for a thread, so that requests which
  // need no upstream call never queue behind those that do.
  virtual std::optional<SourceReply> AnswerAtOnce(const SourceRequest& request) {
    static_cast<void>(request);
    return std::nullopt;
  }

  // /community/accounts/ID/api/1.0/ and /community/clans/ID/api/1.0/
  virtual SourceReply AccountDocument(std::int64_t accountId) = 0;
  virtual SourceReply ClanDocument(std::int64_t clanId) = 0;
  // /community/accounts/api/1.1/ and /community/clans/api/1.1/
  virtual SourceReply AccountSearch(std::string_view text, size_t offset, size_t limit) = 0;
  virtual SourceReply ClanSearch(std::string_view text, size_t offset, size_t limit) = 0;
  // The web site's profile page /community/accounts/ID
  virtual SourceReply ProfilePage(std::int64_t accountId) = 0;
};

inline SourceReply WorldSource::Answer(const SourceRequest& request) {
  switch (request.kind) {
    case SourceRequest::Kind::AccountDocument:
      return AccountDocument(request.id);
    case SourceRequest::Kind::ClanDocument:
      return ClanDocument(request.id);
    case SourceRequest::Kind::AccountSearch:
      return AccountSearch(request.text, request.offset, request.limit);
    case SourceRequest::Kind::ClanSearch:
      return ClanSearch(request.text, request.offset, request.limit);
    case SourceRequest::Kind::ProfilePage:
      return ProfilePage(request.id);
  }
  return SourceReply{500, "text/plain; charset=utf-8", "unknown request kind", {}};
}

}  // namespace brontal::statserver

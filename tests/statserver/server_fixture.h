/*
 * Turns a server's port into test data: the path helpers build request targets carrying the shared
 * token, the request helpers fetch them over loopback, and the world helpers parse the reply and
 * pick players out of it. A new client is made for each call, so no connection or cookie carries
 * over between requests.
 */
#pragma once
// A real brontal-statserver shared by the tests of one suite, and small
// helpers to ask it things over HTTP.
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "support/statserver_process.h"

namespace brontal::test {

// Pasted into query strings without escaping, so it must keep to characters a URL takes as they
// are.
inline constexpr const char* kToken = "Quarterly_Lime-Zed_Client-Widgets";

struct Reply {
  int status = 0;  // 0: no answer
  std::string body;
};

inline Reply HttpGet(int port, const std::string& path) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(5);
  client.set_read_timeout(10);
  const auto res = client.Get(path);
  if (!res) return {};
  return {res->status, res->body};
}

inline Reply HttpPost(int port, const std::string& path) {
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(10);
  const auto res = client.Post(path);
  if (!res) return {};
  return {res->status, res->body};
}

inline std::string AccountPath(std::int64_t id, const std::string& token = kToken) {
  return "/community/accounts/" + std::to_string(id) + "/api/1.0/?source_token=" + token;
}
inline std::string ClanPath(std::int64_t id) {
  return "/community/clans/" + std::to_string(id) + "/api/1.0/?source_token=" + std::string(kToken);
}
// `text` goes into the URL as given: a caller searching for blanks, `&` or non-ASCII must
// percent-encode it first.
inline std::string SearchPath(bool clans, const std::string& text, int limit = 100) {
  return std::string(clans ? "/community/clans" : "/community/accounts") + "/api/1.1/?source_token=" + kToken +
         "&search=" + text + "&offset=0&limit=" + std::to_string(limit);
}

// The server's world as GET /_sim/world gives it.
// `query` may ask for less: "?vehicles=0" (no garages), "?account_id=ID".
inline nlohmann::json WorldOf(int port, const std::string& query = "") {
  const Reply r = HttpGet(port, "/_sim/world" + query);
  EXPECT_EQ(r.status, 200);
  return nlohmann::json::parse(r.body);
}

inline std::map<std::int64_t, nlohmann::json> PlayersById(const nlohmann::json& world) {
  std::map<std::int64_t, nlohmann::json> out;
  for (const auto& p : world["players"]) out[p["id"].get<std::int64_t>()] = p;
  return out;
}

// The result refers into `world`, so keep that document in a variable; a temporary would leave the
// reference dangling.
inline const nlohmann::json& PlayerNamed(const nlohmann::json& world, const std::string& name) {
  for (const auto& p : world["players"]) {
    if (p["name"] == name) return p;
  }
  throw std::runtime_error("no player " + name);
}

}  // namespace brontal::test

#pragma once
// The real brontal-statserver for window tests, with the world it simulates
// read back, so tests find clans and members by their data.
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/statserver_process.h"

namespace brontal::test {

class StatServerRunner : public StatServerProcess {
 public:
  using StatServerProcess::StatServerProcess;

  nlohmann::json World() const {
    httplib::Client client("http://" + hostPort());
    auto res = client.Get("/_sim/world");
    if (!res || res->status != 200) throw std::runtime_error("no world from the server");
    return nlohmann::json::parse(res->body);
  }
  // Plays battles for one account.
  void Advance(long long accountId, int battles) const {
    httplib::Client client("http://" + hostPort());
    auto res =
        client.Post("/_sim/advance?battles=" + std::to_string(battles) + "&account_id=" + std::to_string(accountId));
    if (!res || res->status != 200) throw std::runtime_error("advance failed");
  }
};

}  // namespace brontal::test

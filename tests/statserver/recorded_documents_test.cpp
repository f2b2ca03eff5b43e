// The server's answers for a fixed seed, byte for byte, against digests
// recorded from an earlier build: how the server builds and sends its
// documents may change, what it sends may not. BRONTAL_RECORD_DOCUMENTS=1
// writes the table anew (only for a deliberate change of the documents).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/statserver/server_fixture.h"
#include "tests/support/temp_work_dir.h"

namespace brontal::test {
namespace {

constexpr const char* kTableName = "statserver_documents_seed1.txt";
constexpr const char* kTopic = "/index.php?/topic/567247-%E1%F0%EE%ED%F2%E0%EB";

// The account document's "updated_at" follows the server's clock: its digits
// are the one part that may differ between two runs.
std::string WithoutClock(std::string body) {
  const auto at = body.find("\"updated_at\"");
  if (at == std::string::npos) return body;
  const auto end = body.find('\n', at);
  return body.replace(at, end - at, "\"updated_at\": #,");
}

std::string Fnv1a(const std::string& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (const unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ULL;
  char text[17];
  std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// Every kind of answer: each account and clan document, profile pages,
// searches with their paging, the forum topic, the world dumps, and errors.
std::vector<std::string> RequestsOf(const nlohmann::json& world) {
  std::vector<std::string> paths;
  size_t i = 0;
  for (const auto& p : world["players"]) {
    const auto id = p["id"].get<std::int64_t>();
    paths.push_back(AccountPath(id));
    if (i++ % 10 == 0) paths.push_back("/community/accounts/" + std::to_string(id));
  }
  for (const auto& c : world["clans"]) paths.push_back(ClanPath(c["id"].get<std::int64_t>()));
  for (const char* text : {"XNICKX", "a", "ka", "KA", "ro_", "zzz", "-san", "_7"}) {
    paths.push_back(SearchPath(false, text));
    paths.push_back(SearchPath(false, text, 7));
  }
  paths.push_back(std::string("/community/accounts/api/1.1/?source_token=") + kToken + "&search=a&offset=50&limit=20");
  for (const char* text : {"STEEL", "o", "VOID", "%D0%A1%D1%82"}) paths.push_back(SearchPath(true, text));
  paths.push_back(kTopic);
  paths.push_back("/_sim/world");
  paths.push_back("/_sim/world?vehicles=0");
  paths.push_back("/_sim/world?account_id=" + std::to_string(world["players"][9]["id"].get<std::int64_t>()));
  // Errors, each with its own status and document.
  paths.push_back(AccountPath(1));
  paths.push_back(AccountPath(world["players"][0]["id"].get<std::int64_t>(), "wrong"));
  paths.push_back(ClanPath(1));
  paths.push_back("/community/accounts/12x/api/1.0/?source_token=" + std::string(kToken));
  paths.push_back("/community/accounts/api/1.1/?source_token=" + std::string(kToken));
  paths.push_back("/community/accounts/1");
  paths.push_back("/community/accounts/x");
  paths.push_back("/index.php?/topic/1-other");
  paths.push_back("/_sim/world?account_id=1");
  paths.push_back("/_sim/advance");
  paths.push_back("/nothing");
  return paths;
}

// One line per request: status, content type, body length, body digest, path.
std::string Table(int port, const std::vector<std::string>& paths) {
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(10);
  std::ostringstream out;
  for (const auto& path : paths) {
    const auto r = client.Get(path);
    if (!r) {
      out << "no answer " << path << "\n";
      continue;
    }
    const std::string body = WithoutClock(r->body);
    out << r->status << " " << r->get_header_value("Content-Type") << " " << body.size() << " " << Fnv1a(body) << " "
        << path << "\n";
  }
  return out.str();
}

TEST(RecordedDocumentsTest, EveryAnswerForSeedOneIsTheRecordedOne) {
  StatServerProcess server({"--seed", "1"});
  // Some play first, so the documents hold more than the generated counters.
  ASSERT_EQ(HttpPost(server.port(), "/_sim/advance?battles=3").status, 200);
  const auto world = WorldOf(server.port(), "?vehicles=0");
  ASSERT_EQ(HttpPost(server.port(), "/_sim/advance?battles=25&account_id=" +
                                        std::to_string(world["players"][7]["id"].get<std::int64_t>()))
                .status,
            200);
  const std::string table = Table(server.port(), RequestsOf(world));

  const std::string recorded = std::string(BRONTAL_FIXTURES_DIR) + "/" + kTableName;
  if (const char* record = std::getenv("BRONTAL_RECORD_DOCUMENTS"); record && std::string(record) == "1") {
    std::ofstream(recorded, std::ios::binary) << table;
    GTEST_SKIP() << "recorded " << recorded;
  }
  const std::string expected = ReadBytes(recorded);
  ASSERT_FALSE(expected.empty());
  // Line by line, so a difference names its request.
  std::istringstream a(table), b(expected);
  std::string got, want;
  size_t lines = 0;
  while (std::getline(b, want)) {
    ASSERT_TRUE(std::getline(a, got)) << "missing answers from line " << lines + 1;
    EXPECT_EQ(got, want);
    ++lines;
  }
  EXPECT_FALSE(std::getline(a, got)) << "more answers than recorded";
  EXPECT_GT(lines, 400u);
}

}  // namespace
}  // namespace brontal::test

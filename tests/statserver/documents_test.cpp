// Every document kind of the real server: valid JSON for a real parser, and
// the line layout the program's readers scan, with the world's values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "tests/statserver/layout_check.h"
#include "tests/statserver/server_fixture.h"

namespace brontal::test {
namespace {

// Shares one server process and two cached dumps among all tests of the suite, as starting and
// fetching them anew for each test would be slow. The tests must leave the server's world as it
// is: a cached dump would no longer match the documents fetched after a change.
class DocumentsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new StatServerProcess(); }
  static void TearDownTestSuite() {
    delete world_;
    delete summary_;
    delete server_;
    world_ = summary_ = nullptr;
  }
  static int port() { return server_->port(); }
  // The whole world, and the world without garages (a smaller dump), fetched
  // once a test asks for them.
  static const nlohmann::json& world() {
    if (!world_) world_ = new nlohmann::json(WorldOf(port()));
    return *world_;
  }
  // Enough for names, ids, roles, clans and counters. Checks that need each player's vehicles must
  // use world().
  static const nlohmann::json& summary() {
    if (!summary_) summary_ = new nlohmann::json(WorldOf(port(), "?vehicles=0"));
    return *summary_;
  }

  static StatServerProcess* server_;
  static nlohmann::json* world_;
  static nlohmann::json* summary_;
};
// Null in world_ and summary_ means "not fetched yet"; the accessors above test for it.
StatServerProcess* DocumentsTest::server_ = nullptr;
nlohmann::json* DocumentsTest::world_ = nullptr;
nlohmann::json* DocumentsTest::summary_ = nullptr;

// The key must exist: operator[] on a const json value does not add a missing one, and reading it
// is undefined.
std::int64_t Counter(const nlohmann::json& player, const char* key) {
  return player["counters"][key].get<std::int64_t>();
}

// The label keys as the client searches them (the total experience key ends
// in the first byte of the letter "т").
std::vector<std::pair<std::string, std::int64_t>> ExpectedLabels(const nlohmann::json& p) {
  const auto battles = Counter(p, "battles");
  const auto shots = Counter(p, "shots");
  const auto hits = Counter(p, "hits");
  // The hit percentage is rounded to the nearest whole: 2 hits of 3 shots give (200 + 1) / 3 = 67,
  // and 1 of 3 gives (100 + 1) / 3 = 33. The average experience is cut off instead, so 1000 over 3
  // battles is 333. Both are 0 when there is nothing to divide by.
  return {{"Проведено боёв:", battles},
          {"Побед:", Counter(p, "wins")},
          {"Проигрышей:", Counter(p, "losses")},
          {"Выжил в битвах:", Counter(p, "survived")},
          {"Уничтожено:", Counter(p, "destroyed")},
          {"Обнаружено:", Counter(p, "detected")},
          {"Процент попадания:", shots > 0 ? (hits * 100 + shots / 2) / shots : 0},
          {"Нанесенные повреждения:", Counter(p, "damage")},
          {"Очки захвата базы:", Counter(p, "capture_points")},
          {"Очки защиты базы:", Counter(p, "defense_points")},
          {"Суммарный опы\xD1", Counter(p, "total_xp")},
          {"Средний опыт за бой:", battles > 0 ? Counter(p, "total_xp") / battles : 0},
          {"Максимальный опыт за бой:", Counter(p, "max_xp")}};
}

// Reads the document twice: first line by line, with plain text searches like the program's
// readers, then with a JSON parser. The ASSERT macros leave only this function, so a caller must
// look at HasFatalFailure before it goes on.
void CheckAccountDocument(const std::string& doc, const nlohmann::json& player) {
  const std::string who = player["name"].get<std::string>();
  ASSERT_EQ(LayoutProblem(doc), "") << who;
  const auto lines = SplitLines(doc);

  for (const auto& [label, expected] : ExpectedLabels(player)) {
    // Counts the matches instead of stopping at the first, since a label standing on a second line
    // would be an error too.
    int found = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find(label) == std::string::npos) continue;
      ++found;
      // Guards the reads of lines[i + 1] below when a label stands on the last line.
      ASSERT_LT(i + 1, lines.size());
      // The line after a label holds its value and no other digit.
      EXPECT_EQ(DigitsOf(lines[i + 1]), std::to_string(expected)) << who << " " << label;
      EXPECT_EQ(Trimmed(lines[i + 1]).rfind("\"value\": ", 0), 0u) << lines[i + 1];
    }
    EXPECT_EQ(found, 1) << who << ": label " << label << " must stand on exactly one line";
  }

  // lines.size() stands for "not found". The assertion on openings makes sure that opening is a
  // real index before the region is searched.
  size_t opening = lines.size();
  int openings = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("\"rating\": {") != std::string::npos) {
      opening = i;
      ++openings;
    }
  }
  ASSERT_EQ(openings, 1) << who;
  for (const auto& [key, place] : player["rating"].items()) {
    // With its quotes and colon the key cannot match inside a longer key or a text value.
    const std::string quoted = "\"" + key + "\":";
    size_t i = opening + 1;
    while (i < lines.size() && lines[i].find(quoted) == std::string::npos) ++i;
    ASSERT_LT(i, opening + 12) << who << ": " << key << " is not in the rating region";
    // Digits are taken only from behind the key, so a digit in the key's own name cannot get into
    // the value.
    EXPECT_EQ(DigitsOf(lines[i].substr(lines[i].find(quoted) + quoted.size())),
              std::to_string(place.get<std::int64_t>()))
        << who << " " << key;
  }

  // Each vehicle's tier and battle count on neighbouring lines; together they
  // give the world's average tier and add up to the account's battles.
  std::int64_t battleSum = 0;
  // Sum of tier times battles. Tier 5 with 20 battles and tier 8 with 10 give 100 + 80 = 180 over
  // 30 battles, an average tier of 6. The terms are whole numbers, which a double adds exactly at
  // this size, so the order of the vehicles does not matter.
  double weighted = 0;
  int pairs = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("\"level\": ") == std::string::npos) continue;
    // The count may stand on either side of the tier line; lines.size() again means none was
    // found. If both neighbours held one, the line before would win, as it is tested last.
    size_t partner = lines.size();
    if (i + 1 < lines.size() && lines[i + 1].find("\"battle_count\": ") != std::string::npos) partner = i + 1;
    if (i > 0 && lines[i - 1].find("\"battle_count\": ") != std::string::npos) partner = i - 1;
    ASSERT_LT(partner, lines.size()) << who << ": tier line without its battle count: " << lines[i];
    const auto level = std::stoll(DigitsOf(lines[i]));
    const auto count = std::stoll(DigitsOf(lines[partner]));
    EXPECT_GE(level, 1);
    EXPECT_LE(level, 10);
    EXPECT_GT(count, 0) << "vehicles without battles are left out";
    battleSum += count;
    weighted += static_cast<double>(level * count);
    ++pairs;
  }
  EXPECT_EQ(battleSum, Counter(player, "battles")) << who;
  double expectedWeighted = 0;
  // The dump may list vehicles without battles, which the document leaves out. They add zero here,
  // so both sums still agree.
  for (const auto& v : player["vehicles"]) {
    expectedWeighted += v["level"].get<double>() * v["battle_count"].get<double>();
  }
  EXPECT_DOUBLE_EQ(weighted, expectedWeighted) << who;
  // With no battles the average would be a division by zero, so the document must offer no pair at
  // all.
  if (Counter(player, "battles") == 0) {
    EXPECT_EQ(pairs, 0) << "no vehicle pair may divide by zero battles";
  }

  // parse throws on invalid JSON, which fails the test as well.
  const auto parsed = nlohmann::json::parse(doc);
  EXPECT_EQ(parsed["status"], "ok");
  EXPECT_EQ(parsed["data"]["id"], player["id"]);
  EXPECT_EQ(parsed["data"]["name"], player["name"]);
}

TEST_F(DocumentsTest, EveryAccountDocumentKeepsTheLayoutAndCarriesTheWorldsCounters) {
  // Every fourth account (the tests run under the sanitizers too), and the
  // ones at the edges: no battles, the most battles, the marked nickname.
  int checked = 0;
  size_t index = 0;
  std::int64_t most = 0;
  // A pass of its own, because the highest count must be known before the loop below can pick out
  // the accounts that have it.
  for (const auto& player : world()["players"]) most = std::max(most, Counter(player, "battles"));
  for (const auto& player : world()["players"]) {
    const bool edge =
        Counter(player, "battles") == 0 || Counter(player, "battles") == most || player["name"] == "XNICKX";
    // The increment stands on the left of && so that it runs for each player, edge or not. Indexes
    // 0, 4, 8 and so on are checked, and the edge accounts come on top of them.
    if (index++ % 4 != 0 && !edge) continue;
    const Reply r = HttpGet(port(), AccountPath(player["id"].get<std::int64_t>()));
    ASSERT_EQ(r.status, 200);
    CheckAccountDocument(r.body, player);
    // A fatal failure in the helper ended only the helper; without this line the loop would go on
    // and repeat the same failure for many accounts.
    if (HasFatalFailure()) return;
    ++checked;
  }
  // Keeps the test from passing on an empty or much smaller world, where the loop would check
  // little or nothing.
  EXPECT_GE(checked, 100);
}

TEST_F(DocumentsTest, EveryClanDocumentKeepsTheMemberLinesTheRosterReads) {
  const auto players = PlayersById(summary());
  for (const auto& clan : summary()["clans"]) {
    const auto clanId = clan["id"].get<std::int64_t>();
    const Reply r = HttpGet(port(), ClanPath(clanId));
    ASSERT_EQ(r.status, 200);
    ASSERT_EQ(LayoutProblem(r.body), "") << clan["abbreviation"];
    const auto lines = SplitLines(r.body);

    // Kept in the order of the dump. The comparison at the end is between vectors, so the document
    // must list its members in this order too.
    std::vector<std::int64_t> expectedMembers;
    for (const auto& p : summary()["players"]) {
      if (p["clan_id"] == clanId) expectedMembers.push_back(p["id"].get<std::int64_t>());
    }
    int countLines = 0;
    std::vector<std::int64_t> members;
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (line.find("\"members_count\":") != std::string::npos) {
        ++countLines;
        EXPECT_EQ(DigitsOf(line), std::to_string(expectedMembers.size()));
      }
      if (const auto at = line.find("\"account_id\": "); at != std::string::npos) {
        ASSERT_TRUE(EndsWith(line, ", ")) << line;
        // The key with its blank is 14 characters long, and the line ends in a comma and a blank.
        // For a line of 21 characters with the key at 0, 21 - 2 - 14 = 5 digits are left. The next
        // assertion then demands that they are nothing but digits.
        const std::string value = line.substr(at + 14, line.size() - 2 - (at + 14));
        ASSERT_EQ(DigitsOf(value), value) << line;
        members.push_back(std::stoll(value));
      }
      if (const auto at = line.find("\"role_localised\": \""); at != std::string::npos) {
        ASSERT_TRUE(EndsWith(line, "\", ")) << line;
        const std::string role = line.substr(at + 19, line.size() - 3 - (at + 19));
        // Belongs to the member whose id was read last, so the account_id line has to come before
        // the role and the name within each member.
        EXPECT_EQ(role, players.at(members.back())["role"].get<std::string>());
      }
      if (const auto at = line.find("\"account_name\": \""); at != std::string::npos) {
        // Last member of its object: the closing quote ends the line.
        ASSERT_TRUE(EndsWith(line, "\"")) << line;
        // Makes sure there is a following line to look at; it must be the brace that closes the
        // member's object.
        ASSERT_LT(i + 1, lines.size());
        EXPECT_TRUE(IsCloser(lines[i + 1]) && Trimmed(lines[i + 1])[0] == '}') << lines[i + 1];
        const std::string name = line.substr(at + 17, line.size() - 1 - (at + 17));
        EXPECT_EQ(name, players.at(members.back())["name"].get<std::string>());
      }
    }
    // A second members_count line would leave a reader that scans by lines with two candidates.
    EXPECT_EQ(countLines, 1);
    EXPECT_EQ(members, expectedMembers) << clan["abbreviation"];
  }
}

// The result lines of a search reply, as the client takes them, with the
// digits of the first "id" line after each.
std::vector<std::pair<std::string, std::string>> ResultsOf(const std::string& doc, const std::string& key) {
  std::vector<std::pair<std::string, std::string>> out;
  const auto lines = SplitLines(doc);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const auto at = line.find(key);
    // A result line ends in a comma and a blank, so its last character but one is the comma. A
    // line with the key that ends otherwise, such as the last entry of its object, is passed over.
    if (at == std::string::npos || line.size() < 2 || line[line.size() - 2] != ',') continue;
    // Drops the key in front and the closing quote, comma and blank behind. A line of 18
    // characters that begins with the 9 of "name": " leaves 18 - 3 - 9 = 6, the length of XNICKX.
    std::string value = line.substr(at + key.size(), line.size() - 3 - (at + key.size()));
    std::string id;
    // Starts on the result's own line and runs to the end of the reply. With no id line from there
    // on, id stays empty, which the caller treats as an error.
    for (size_t j = i; j < lines.size(); ++j) {
      if (const auto k = lines[j].find("\"id\":"); k != std::string::npos) {
        id = DigitsOf(lines[j].substr(k + 5));
        break;
      }
    }
    out.emplace_back(std::move(value), std::move(id));
  }
  return out;
}

TEST_F(DocumentsTest, SearchRepliesCarryResultLinesFollowedByTheirIds) {
  // limit bounds the results from above and atLeast from below; where both are equal, as with "A"
  // and 7, the count must be exact.
  struct Case {
    bool clans;
    std::string text;
    int limit;
    std::vector<std::string> expected;  // empty: just bounded by the limit
    size_t atLeast;
  };
  const std::vector<Case> cases = {
      {false, "XNICKX", 100, {"XNICKX", "XNICKX_Junior"}, 2},
      {false, "xnickx_j", 100, {"XNICKX_Junior"}, 1},
      {false, "A", 100, {}, 100},
      {false, "A", 7, {}, 7},
      {false, "QQQQQQQQ", 100, {}, 0},
      {true, "STEEL", 100, {"STEEL", "STEELY"}, 2},
      {true, "o", 100, {}, 2},
      {true, "VOID", 100, {"VOID"}, 1},
      {true, "NOSUCHCLAN", 100, {}, 0},
  };
  for (const auto& c : cases) {
    const Reply r = HttpGet(port(), SearchPath(c.clans, c.text, c.limit));
    ASSERT_EQ(r.status, 200) << c.text;
    ASSERT_EQ(LayoutProblem(r.body), "") << c.text;
    // The key includes the opening quote of the value, so what follows it is the bare name.
    const auto results = ResultsOf(r.body, c.clans ? "\"abbreviation\": \"" : "\"name\": \"");
    EXPECT_LE(results.size(), static_cast<size_t>(c.limit));
    EXPECT_GE(results.size(), c.atLeast) << c.text;
    std::vector<std::string> names;
    for (const auto& [value, id] : results) {
      names.push_back(value);
      ASSERT_FALSE(id.empty()) << value << " has no id line after it";
      std::string lowerValue = value, lowerText = c.text;
      // The search ignores case ("xnickx_j" finds XNICKX_Junior), so both sides are lowered before
      // they are compared. The cast is needed because std::tolower is undefined for negative char
      // values other than EOF.
      for (auto& ch : lowerValue) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      for (auto& ch : lowerText) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (!c.clans) {
        EXPECT_NE(lowerValue.find(lowerText), std::string::npos) << value;
      }
      // The id is the world's id of that name.
      bool known = false;
      for (const auto& item : summary()[c.clans ? "clans" : "players"]) {
        const auto& nameKey = c.clans ? item["abbreviation"] : item["name"];
        // Compares the id as text, because ResultsOf returns digits and not a number.
        if (nameKey == value) known = std::to_string(item["id"].get<std::int64_t>()) == id;
      }
      EXPECT_TRUE(known) << value << " " << id;
    }
    if (!c.expected.empty()) {
      // Compares whole vectors, so the order of the results counts as well as their names.
      EXPECT_EQ(names, c.expected) << c.text;
    }
    if (c.clans) {
      // The client's id lookup keys on a blank before the abbreviation.
      for (const auto& name : names) EXPECT_NE(r.body.find(" \"abbreviation\": \"" + name + "\""), std::string::npos);
    }
  }
}

TEST_F(DocumentsTest, ErrorsGetAStatusAndASmallJsonBody) {
  // An account that exists, so the refusal of a wrong token cannot come from an unknown id.
  const auto someone = summary()["players"][0]["id"].get<std::int64_t>();
  struct Case {
    std::string path;
    int status;
    std::string code;
  };
  // The accepted token. Requests built with it get past the token check, and their errors come
  // from the id, the search, the limit, the offset or the path.
  const std::string t = std::string("?source_token=") + kToken;
  const std::vector<Case> cases = {
      {AccountPath(someone, "wrong"), 403, "INVALID_SOURCE_TOKEN"},
      {"/community/accounts/" + std::to_string(someone) + "/api/1.0/", 403, "INVALID_SOURCE_TOKEN"},
      {"/community/clans/30001/api/1.0/?source_token=", 403, "INVALID_SOURCE_TOKEN"},
      {"/community/accounts/api/1.1/?source_token=x&search=A", 403, "INVALID_SOURCE_TOKEN"},
      {AccountPath(1), 404, "ACCOUNT_NOT_FOUND"},
      {ClanPath(1), 404, "CLAN_NOT_FOUND"},
      {"/community/accounts/12x/api/1.0/" + t, 400, "INVALID_ACCOUNT_ID"},
      {"/community/accounts/-5/api/1.0/" + t, 400, "INVALID_ACCOUNT_ID"},
      {"/community/accounts/1234567890123456789/api/1.0/" + t, 400, "INVALID_ACCOUNT_ID"},
      {"/community/clans/%2e%2e/api/1.0/" + t, 400, "INVALID_CLAN_ID"},
      {"/community/accounts/api/1.1/" + t, 400, "SEARCH_NOT_SPECIFIED"},
      {"/community/accounts/api/1.1/" + t + "&search=", 400, "INVALID_SEARCH"},
      {"/community/clans/api/1.1/" + t + "&search=" + std::string(101, 'A'), 400, "INVALID_SEARCH"},
      {"/community/clans/api/1.1/" + t + "&search=A&limit=x", 400, "INVALID_LIMIT"},
      {"/community/clans/api/1.1/" + t + "&search=A&limit=0", 400, "INVALID_LIMIT"},
      {"/community/clans/api/1.1/" + t + "&search=A&offset=-1", 400, "INVALID_OFFSET"},
      {"/community/accounts/1/api/2.0/" + t, 404, "NOT_FOUND"},
      {"/nothing/here", 404, "NOT_FOUND"},
      {"/_sim/advance?battles=1", 405, "METHOD_NOT_ALLOWED"},
  };
  for (const auto& c : cases) {
    // The status is checked in two places, in the HTTP reply and as the number in error.code, and
    // the two must agree.
    const Reply r = HttpGet(port(), c.path);
    EXPECT_EQ(r.status, c.status) << c.path;
    // Fatal, so that a body already known to be malformed does not go on to the parser, which
    // would throw.
    ASSERT_EQ(LayoutProblem(r.body), "") << c.path;
    const auto body = nlohmann::json::parse(r.body);
    EXPECT_EQ(body["status"], "error") << c.path;
    EXPECT_EQ(body["status_code"], c.code) << c.path;
    EXPECT_EQ(body["error"]["code"], c.status) << c.path;
    EXPECT_LT(r.body.size(), 300u);
  }
}

TEST_F(DocumentsTest, TheWorldDumpItselfKeepsTheLayout) {
  // Fetched again as text, since world() keeps only the parsed values and the line layout is lost
  // in them.
  const Reply r = HttpGet(port(), "/_sim/world");
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(LayoutProblem(r.body), "");
}

TEST_F(DocumentsTest, ForumTopicAndProfilePages) {
  // The topic's last word as percent-encoded Windows-1251 bytes, and as UTF-8.
  for (const std::string topic :
       {"%E1%F0%EE%ED%F2%E0%EB", "%e1%f0%ee%ed%f2%e0%eb", "%D0%B1%D1%80%D0%BE%D0%BD%D1%82%D0%B0%D0%BB"}) {
    const Reply r = HttpGet(port(), "/index.php?/topic/567247-" + topic);
    ASSERT_EQ(r.status, 200) << topic;
    const auto lines = SplitLines(r.body);
    ASSERT_GE(lines.size(), 5u);
    int titles = 0;
    for (size_t i = 0; i < 5; ++i) {
      if (lines[i].find("<title>Бронтал ") == std::string::npos) continue;
      ++titles;
      // Skips the 7 characters of the tag and takes 31 bytes: 15 for "Бронтал ", 4 for "1.2 " and
      // 12 for the date in brackets. A title of exactly this length keeps the closing tag out of
      // the cut.
      EXPECT_EQ(lines[i].substr(lines[i].find("<title>") + 7, 31), "Бронтал 1.2 [24.03.2013]");
    }
    EXPECT_EQ(titles, 1);
  }
  // The right word with the number of another topic is refused, and so is the page without a
  // topic.
  EXPECT_EQ(HttpGet(port(), "/index.php?/topic/567248-%E1%F0%EE%ED%F2%E0%EB").status, 404);
  EXPECT_EQ(HttpGet(port(), "/index.php").status, 404);

  const auto& xnickx = PlayerNamed(summary(), "XNICKX");
  // The same path as the account document but without its /api/1.0/ ending, which gives the HTML
  // profile page.
  const Reply page = HttpGet(port(), "/community/accounts/" + std::to_string(xnickx["id"].get<std::int64_t>()));
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("<h1>XNICKX</h1>"), std::string::npos);
  EXPECT_NE(page.body.find("Проведено боёв: " + std::to_string(Counter(xnickx, "battles"))), std::string::npos);
  EXPECT_EQ(HttpGet(port(), "/community/accounts/1").status, 404);
  // An id that is no number is a bad request, while a well-formed one that nobody has, such as 1,
  // is not found.
  EXPECT_EQ(HttpGet(port(), "/community/accounts/abc").status, 400);
}

}  // namespace
}  // namespace brontal::test

// Checks the files the end-to-end run left in its working folder against the
// world of the statistics server: e2e_check WORK_FOLDER HOST:PORT PLAYER CLAN.
// Every fixed part of the layouts is compared byte for byte; the bytes behind
// a text field's length are not significant and are not compared.
// e2e_check --compare RUSSIAN ENGLISH: the working folders of the same run in
// the two languages hold the same files, every byte alike but the stamps'.
#include <httplib.h>
#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
int failures = 0;

#define CHECK(cond, ...)                               \
  do {                                                 \
    if (!(cond)) {                                     \
      ++failures;                                      \
      std::fprintf(stderr, "e2e_check: " __VA_ARGS__); \
      std::fprintf(stderr, "\n");                      \
    }                                                  \
  } while (0)

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string Cp1251(const std::string& utf8) {
  iconv_t cd = iconv_open("CP1251", "UTF-8");
  std::string out(utf8.size(), '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size(), outLeft = out.size();
  char* o = out.data();
  iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

// A length byte followed by `capacity` characters.
std::string Field(const std::string& bytes, size_t at, size_t capacity) {
  const size_t length = static_cast<unsigned char>(bytes[at]);
  if (length > capacity) return "<length " + std::to_string(length) + " over " + std::to_string(capacity) + ">";
  return bytes.substr(at + 1, length);
}

std::int32_t Int32(const std::string& bytes, size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  return static_cast<std::int32_t>(v);
}

bool Zero(const std::string& bytes, size_t at, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (bytes[at + i] != '\0') return false;
  return true;
}

void CheckList(const fs::path& file, const std::string& name, const std::string& id) {
  const std::string bytes = Read(file);
  CHECK(bytes.size() == 98, "%s holds %zu bytes, not one 98-byte record", file.c_str(), bytes.size());
  if (bytes.size() != 98) return;
  CHECK(Field(bytes, 0, 64) == name, "%s: name \"%s\"", file.c_str(), Field(bytes, 0, 64).c_str());
  CHECK(Field(bytes, 65, 32) == id, "%s: id \"%s\", want %s", file.c_str(), Field(bytes, 65, 32).c_str(), id.c_str());
}

const std::map<std::string, std::string> kRoleTitles = {{"leader", "Командир"},
                                                        {"vice_leader", "Заместитель командир"},
                                                        {"treasurer", "Казначей"},
                                                        {"diplomat", "Дипломат"},
                                                        {"commander", "Полевой командир"},
                                                        {"recruiter", "Вербовщик"},
                                                        {"recruit", "Новобранец"},
                                                        {"private", "Солдат"}};

// The player's newest snapshot: the counters of the world, fillers zero.
void CheckSnapshot(const fs::path& work, long long playerId, const nlohmann::json& playerData) {
  const std::string snapshots = Read(work / "players" / (std::to_string(playerId) + ".pst"));
  CHECK(!snapshots.empty() && snapshots.size() % 136 == 0, "players/%lld.pst holds %zu bytes", playerId,
        snapshots.size());
  if (snapshots.size() >= 136) {
    const std::string r = snapshots.substr(snapshots.size() - 136);
    const auto& c = playerData["counters"];
    const std::pair<size_t, const char*> fields[] = {
        {0, "battles"},         {4, "wins"},      {8, "losses"},  {12, "survived"},
        {16, "destroyed"},      {20, "detected"}, {28, "damage"}, {32, "capture_points"},
        {36, "defense_points"}, {40, "total_xp"}, {48, "max_xp"}};
    for (const auto& [at, key] : fields)
      CHECK(Int32(r, at) == c[key].get<long long>(), "snapshot %s: %d, world %lld", key, Int32(r, at),
            c[key].get<long long>());
    const long long battles = c["battles"].get<long long>();
    CHECK(Int32(r, 44) == (battles ? c["total_xp"].get<long long>() / battles : 0), "snapshot avg_xp %d", Int32(r, 44));
    CHECK(Zero(r, 25, 3) && Zero(r, 74, 2) && Zero(r, 128, 8), "snapshot fillers are not zero");
    const std::string stamp = Field(r, 52, 21);
    // Short date, blank, long time in brackets, cut to 21 characters (the C
    // locale's date is long enough to lose the closing bracket).
    CHECK(std::regex_match(stamp, std::regex(R"(.+ \[\d{1,2}:\d\d(:\d\d\]?)?)")) && stamp.size() <= 21,
          "snapshot stamp \"%s\"", stamp.c_str());
    double er = 0;
    std::memcpy(&er, r.data() + 120, 8);
    CHECK(er > 0 && std::fabs(er * 100 - std::round(er * 100)) < 1e-6, "snapshot er %f", er);
  }
}

// Every file under a folder that the program keeps, by its path inside it.
// The .tmp files are the scratch files downloads land in: they hold the
// server's last answer (with its clock), not what the program stored.
std::map<std::string, std::string> Files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() != ".tmp") {
      files[fs::relative(entry.path(), folder).generic_string()] = Read(entry.path());
    }
  }
  return files;
}

// The English interface stamps a snapshot "2013-12-24 [23:05:03]".
const std::regex kEnglishStamp(R"(\d{4}-\d\d-\d\d \[\d\d:\d\d:\d\d\])");

// A snapshot file with each record's stamp field (length byte and 21
// characters) blanked; the English stamps are checked on the way.
std::string WithoutStamps(const std::string& name, std::string bytes, bool english) {
  for (size_t at = 0; at + 136 <= bytes.size(); at += 136) {
    const std::string stamp = Field(bytes, at + 52, 21);
    if (english) {
      CHECK(std::regex_match(stamp, kEnglishStamp), "%s: the English run's stamp \"%s\" is not yyyy-MM-dd [HH:mm:ss]",
            name.c_str(), stamp.c_str());
    }
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(at + 52),
              bytes.begin() + static_cast<std::ptrdiff_t>(at + 74), '\0');
  }
  return bytes;
}

// A CSV export with the first field of every row after the header blanked.
std::string CsvWithoutStamps(std::string csv) {
  for (size_t line = csv.find("\r\n"); line != std::string::npos && line + 2 < csv.size();
       line = csv.find("\r\n", line + 2)) {
    const size_t comma = csv.find(',', line + 2);
    if (comma == std::string::npos) break;
    csv.erase(line + 2, comma - line - 2);
  }
  return csv;
}

int Compare(const fs::path& russian, const fs::path& english) {
  const auto ru = Files(russian), en = Files(english);
  for (const auto& [name, bytes] : ru) {
    const auto other = en.find(name);
    CHECK(other != en.end(), "%s: in the Russian run only", name.c_str());
    if (other == en.end()) continue;
    bool same = bytes == other->second;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pst") == 0) {
      same = WithoutStamps(name, bytes, false) == WithoutStamps(name, other->second, true);
    } else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".csv") == 0) {
      same = CsvWithoutStamps(bytes) == CsvWithoutStamps(other->second);
    }
    CHECK(same, "%s differs between the Russian and the English run (%zu and %zu bytes)", name.c_str(), bytes.size(),
          other->second.size());
  }
  for (const auto& [name, bytes] : en) CHECK(ru.count(name) == 1, "%s: in the English run only", name.c_str());
  CHECK(!ru.empty(), "no files in %s", russian.c_str());
  if (failures == 0) std::printf("e2e_check: %zu files alike in both languages but for the stamps\n", ru.size());
  return failures == 0 ? 0 : 1;
}

}  // namespace

// e2e_check --advance HOST:PORT PLAYER N: the player plays N battles.
int Advance(const std::string& host, const std::string& player, const std::string& battles) {
  httplib::Client client("http://" + host);
  const auto reply = client.Get("/_sim/world");
  if (!reply || reply->status != 200) {
    std::fprintf(stderr, "e2e_check: no world from the server\n");
    return 1;
  }
  const auto world = nlohmann::json::parse(reply->body);
  for (const auto& p : world["players"]) {
    if (p["name"] != player) continue;
    const auto played =
        client.Post("/_sim/advance?battles=" + battles + "&account_id=" + std::to_string(p["id"].get<long long>()));
    if (played && played->status == 200) return 0;
    std::fprintf(stderr, "e2e_check: advance refused: %s\n", played ? played->body.c_str() : "no answer");
    return 1;
  }
  std::fprintf(stderr, "e2e_check: no player %s\n", player.c_str());
  return 1;
}

// e2e_check --snapshot WORK_FOLDER HOST:PORT PLAYER: only the player's
// snapshot file (a run that refreshed the player and chose nothing else).
int CheckSnapshotOnly(const fs::path& work, const std::string& host, const std::string& player) {
  httplib::Client client("http://" + host);
  const auto reply = client.Get("/_sim/world");
  if (!reply || reply->status != 200) {
    std::fprintf(stderr, "e2e_check: no world from the server\n");
    return 1;
  }
  const auto world = nlohmann::json::parse(reply->body);
  for (const auto& p : world["players"]) {
    // Saved lists hold the name upper-cased.
    std::string name = p["name"].get<std::string>();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name != player) continue;
    CheckSnapshot(work, p["id"].get<long long>(), p);
    if (failures == 0) std::printf("e2e_check: the snapshot of %s is the world's\n", player.c_str());
    return failures == 0 ? 0 : 1;
  }
  std::fprintf(stderr, "e2e_check: no player %s\n", player.c_str());
  return 1;
}

// chart.csv, exported from the player's chart window while the file held
// its first snapshots: UTF-8 with a byte order mark, CR LF, a header of 30
// columns, ',' between fields (the run's C locale), and a row per snapshot in
// file order whose stamp and battles are the record's.
void CheckChartCsv(const fs::path& file, const std::string& snapshots) {
  const std::string csv = Read(file);
  CHECK(csv.rfind("\xEF\xBB\xBFstamp,battles,wins,", 0) == 0, "%s: no header after a byte order mark",
        file.string().c_str());
  std::vector<std::string> lines;
  for (size_t at = 3; at < csv.size();) {
    const size_t end = csv.find("\r\n", at);
    CHECK(end != std::string::npos, "%s: a line without CR LF", file.string().c_str());
    if (end == std::string::npos) break;
    lines.push_back(csv.substr(at, end - at));
    at = end + 2;
  }
  CHECK(lines.size() >= 2 && (lines.size() - 1) * 136 <= snapshots.size(), "%s: %zu lines for %zu snapshots",
        file.string().c_str(), lines.size(), snapshots.size() / 136);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string> fields;
    std::stringstream line(lines[i]);
    for (std::string field; std::getline(line, field, ',');) fields.push_back(field);
    CHECK(fields.size() == 30, "%s line %zu: %zu fields", file.string().c_str(), i + 1, fields.size());
    if (i == 0 || fields.size() != 30 || i * 136 > snapshots.size()) continue;
    const std::string record = snapshots.substr((i - 1) * 136, 136);
    CHECK(fields[0] == Field(record, 52, 21), "%s line %zu: stamp %s", file.string().c_str(), i + 1, fields[0].c_str());
    CHECK(fields[1] == std::to_string(Int32(record, 0)), "%s line %zu: battles %s", file.string().c_str(), i + 1,
          fields[1].c_str());
  }
}

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--advance") return Advance(argv[2], argv[3], argv[4]);
  if (argc == 5 && std::string(argv[1]) == "--snapshot") return CheckSnapshotOnly(argv[2], argv[3], argv[4]);
  if (argc == 4 && std::string(argv[1]) == "--compare") return Compare(argv[2], argv[3]);
  if (argc != 5) {
    std::fprintf(stderr, "usage: e2e_check WORK_FOLDER HOST:PORT PLAYER CLAN\n");
    return 2;
  }
  const fs::path work = argv[1];
  const std::string player = argv[3], clan = argv[4];
  httplib::Client client(std::string("http://") + argv[2]);
  const auto reply = client.Get("/_sim/world");
  if (!reply || reply->status != 200) {
    std::fprintf(stderr, "e2e_check: no world from the server\n");
    return 1;
  }
  const auto world = nlohmann::json::parse(reply->body);
  long long clanId = 0, playerId = 0;
  for (const auto& c : world["clans"])
    if (c["abbreviation"] == clan) clanId = c["id"].get<long long>();
  nlohmann::json playerData;
  std::vector<nlohmann::json> members;
  for (const auto& p : world["players"]) {
    if (p["name"] == player) {
      playerId = p["id"].get<long long>();
      playerData = p;
    }
    if (!p["clan_id"].is_null() && p["clan_id"].get<long long>() == clanId) members.push_back(p);
  }
  CHECK(clanId && playerId, "no clan %s or player %s in the world", clan.c_str(), player.c_str());

  // setting.stg: the seven lines the settings window wrote when it closed.
  const std::string settings = Read(work / "setting.stg");
  const std::string wanted = "0\r\n0\r\n0\r\n0\r\n" + player + "\r\n" + clan + "\r\n0\r\n";
  CHECK(settings == wanted, "setting.stg differs: [%s]", settings.c_str());

  CheckList(work / "pl_list.lst", player, std::to_string(playerId));
  CheckList(work / "kl_list.lst", clan, std::to_string(clanId));

  // The clan's roster: one 57-byte record per member, in the document's order.
  const std::string roster = Read(work / "klans" / (std::to_string(clanId) + "_pl_list.pl"));
  CHECK(roster.size() == members.size() * 57, "the roster holds %zu bytes for %zu members", roster.size(),
        members.size());
  for (size_t i = 0; i < members.size() && (i + 1) * 57 <= roster.size(); ++i) {
    const std::string record = roster.substr(i * 57, 57);
    const auto& m = members[i];
    CHECK(Field(record, 0, 24) == m["name"].get<std::string>(), "roster %zu: name %s", i, Field(record, 0, 24).c_str());
    CHECK(Field(record, 25, 10) == std::to_string(m["id"].get<long long>()), "roster %zu: id", i);
    CHECK(Field(record, 36, 20) == Cp1251(kRoleTitles.at(m["role"].get<std::string>())), "roster %zu: role of %s", i,
          m["role"].get<std::string>().c_str());
    // The clan window's rating loaded every member's statistics.
    CHECK(fs::exists(work / "players" / (std::to_string(m["id"].get<long long>()) + ".pst")), "no snapshots of %s",
          m["name"].get<std::string>().c_str());
  }

  CheckSnapshot(work, playerId, playerData);
  CheckChartCsv(work / "chart.csv", Read(work / "players" / (std::to_string(playerId) + ".pst")));
  if (failures == 0) std::printf("e2e_check: all files as expected\n");
  return failures == 0 ? 0 : 1;
}

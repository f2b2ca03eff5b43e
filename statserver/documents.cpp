/*
 * Builds the response bodies from the simulated world and from values passed in. The JSON builders
 * fill a tree, wrap a success in the common envelope and let LayoutJson turn it into text; errors
 * get their own shape but the same layout. Because the reader works line by line, the order in
 * which keys are added is part of the format. The HTML builders join strings directly and pass
 * names, titles and messages through HtmlEscape first.
 */
#include "statserver/documents.h"

namespace brontal::statserver {
namespace {

Json LabelItems(std::initializer_list<std::pair<std::string_view, std::int64_t>> items) {
  // Starts as an explicit array so that an empty list stays [] and does not become null; the other
  // lists here do the same.
  Json list = Json::array();
  for (const auto& [label, value] : items) list.push_back(Json{{"label", std::string(label)}, {"value", value}});
  return list;
}

}  // namespace

// Takes the tree by value, so a caller that has finished with its own can move it in without a
// copy.
Json OkEnvelope(Json data) { return Json{{"status", "ok"}, {"status_code", "NO_ERROR"}, {"data", std::move(data)}}; }

void AddLabelSections(Json& data, const LabelValues& v) {
  // Each label line is followed by the line holding its value and nothing
  // but its digits: the program takes every digit of the line after a label.
  data["summary"] = LabelItems(
      {{kLabelBattles, v.battles}, {kLabelWins, v.wins}, {kLabelLosses, v.losses}, {kLabelSurvived, v.survived}});
  data["battle_results"] = LabelItems({{kLabelDestroyed, v.destroyed},
                                       {kLabelDetected, v.detected},
                                       {kLabelHitPercent, v.hitPercent},
                                       {kLabelDamage, v.damage},
                                       {kLabelCapture, v.capture},
                                       {kLabelDefense, v.defense}});
  data["experience"] = LabelItems({{kLabelTotalXp, v.totalXp}, {kLabelAverageXp, v.averageXp}, {kLabelMaxXp, v.maxXp}});
}

Json RatingRegion(const RatingPlaces& values) {
  // Keys and places are paired by index alone, so kRatingKeys and RatingPlaces must keep the same
  // order and length.
  Json rating = Json::object();
  for (size_t k = 0; k < kRatingKeys.size(); ++k) rating[std::string(kRatingKeys[k])] = values[k];
  return rating;
}

Json ClanMemberItem(std::int64_t accountId, const std::optional<std::int64_t>& joinedAt, const std::string& role,
                    const std::string& name) {
  // The account name closes its object: the program takes the rest of that
  // line but its last character (the closing quote).
  Json member{{"account_id", accountId}};
  // An unknown joining time leaves the key out altogether; no null is written.
  if (joinedAt) member["created_at"] = *joinedAt;
  member["role_localised"] = role;
  member["account_name"] = name;
  return member;
}

// Adds the sections in reading order: identity, clan, labelled values, rating, vehicles. Moving a
// block here moves its lines in the document.
std::string AccountDocument(const World& world, const Player& p) {
  const Counters& c = p.counters;
  Json data;
  data["id"] = p.id;
  data["name"] = p.name;
  data["created_at"] = p.created_at;
  data["updated_at"] = kWorldEpoch + world.ElapsedSeconds();
  // A clan_id of 0 means no clan and skips the lookup. An id that FindClan does not know ends the
  // same way, with "clan" set to null.
  if (const Clan* clan = p.clan_id ? world.FindClan(p.clan_id) : nullptr) {
    data["clan"] = Json{{"clan_id", clan->id},
                        {"abbreviation", clan->abbreviation},
                        {"clan_name", clan->name},
                        {"role", p.role},
                        {"since", p.joined_at}};
  } else {
    data["clan"] = nullptr;
  }
  // LabelValues is filled by position and its fields share one type, so two swapped values would
  // still compile and appear under each other's labels. Keep this list in the order of the struct.
  AddLabelSections(
      data, LabelValues{c.battles, c.wins, c.losses, c.survived, c.destroyed, c.detected, c.HitPercent(), c.damage,
                        c.capture_points, c.defense_points, c.total_xp, c.AverageXp(), c.max_xp});
  // The rating region: one place per line, right after its opening line.
  data["rating"] = RatingRegion(world.Places(p));
  // Vehicles the player has fought in; "level" and "battle_count" stand next
  // to each other, as the average tier is read from such pairs.
  Json vehicles = Json::array();
  for (const auto& v : p.garage) {
    // Vehicles without battles are left out, so a player who has fought in none gets an empty
    // list.
    if (v.battles == 0) continue;
    vehicles.push_back(Json{{"name", v.name},
                            {"nation", v.nation},
                            {"class", v.type},
                            {"level", v.level},
                            {"battle_count", v.battles},
                            {"win_count", v.wins}});
  }
  data["vehicles"] = std::move(vehicles);
  return LayoutJson(OkEnvelope(std::move(data)));
}

std::string ClanDocument(const World& world, const Clan& clan) {
  Json members = Json::array();
  // clan.members holds positions in world.players(), not account ids; the id written out comes
  // from the player found there.
  for (const size_t index : clan.members) {
    const Player& p = world.players()[index];
    members.push_back(ClanMemberItem(p.id, p.joined_at, p.role, p.name));
  }
  Json data{{"id", clan.id},
            {"abbreviation", clan.abbreviation},
            {"name", clan.name},
            {"motto", clan.motto},
            {"created_at", clan.created_at},
            {"members_count", clan.members.size()},
            {"members", std::move(members)}};
  return LayoutJson(OkEnvelope(std::move(data)));
}

std::string AccountSearchDocument(const World& world, std::string_view text, size_t offset, size_t limit) {
  // The search sets total through its reference parameter, so it may be read only after the call
  // in the loop header.
  size_t total = 0;
  Json items = Json::array();
  for (const Player* p : world.SearchPlayers(text, offset, limit, total)) {
    // "name" first, "id" last: the program finds a result's id on the first
    // "id" line after its name line.
    items.push_back(Json{{"name", p->name}, {"created_at", p->created_at}, {"id", p->id}});
  }
  return LayoutJson(OkEnvelope(Json{{"filtered_count", total}, {"offset", offset}, {"items", std::move(items)}}));
}

// Works as AccountSearchDocument does. The abbreviation may stand before the name, but no other
// "id" line may come between a clan's name and its id, or the reader would take that one.
std::string ClanSearchDocument(const World& world, std::string_view text, size_t offset, size_t limit) {
  size_t total = 0;
  Json items = Json::array();
  for (const Clan* c : world.SearchClans(text, offset, limit, total)) {
    items.push_back(Json{{"abbreviation", c->abbreviation},
                         {"name", c->name},
                         {"members_count", c->members.size()},
                         {"created_at", c->created_at},
                         {"id", c->id}});
  }
  return LayoutJson(OkEnvelope(Json{{"filtered_count", total}, {"offset", offset}, {"items", std::move(items)}}));
}

// The two codes go to different places: for 404 and "ACCOUNT_NOT_FOUND", the word becomes
// "status_code" and the number becomes "code" inside "error".
std::string ErrorDocument(int httpStatus, std::string_view code, std::string_view message) {
  return LayoutJson(Json{{"status", "error"},
                         {"status_code", std::string(code)},
                         {"error", Json{{"code", httpStatus}, {"message", std::string(message)}}}});
}

// Goes through the source once, so the ampersands it adds are not escaped again: "R&D" becomes
// "R&amp;D". Bytes of multi-byte UTF-8 letters match no case and pass through unchanged.
std::string HtmlEscape(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += ch;
    }
  }
  return out;
}

// FoundTitle in service/version.cpp searches only a page's first five lines, and the title stands
// on the fifth: one more line above it would hide it. That search takes at most 31 bytes after the
// tag, so the forum suffix is cut off only when the escaped title fills them.
std::string ForumTopicPage(std::string_view versionTitle) {
  const std::string title = HtmlEscape(versionTitle);
  return "<!DOCTYPE html>\n"
         "<html lang=\"ru\">\n"
         "<head>\n"
         "<meta charset=\"utf-8\">\n"
         "<title>" +
         title +
         " - Форум</title>\n"
         "</head>\n"
         "<body>\n"
         "<h1>" +
         title +
         "</h1>\n"
         "<p>Тема программы: трекер статистики игроков и кланов. Новые версии объявляются в заголовке темы.</p>\n"
         "</body>\n"
         "</html>\n";
}

std::string ProfilePage(const World& world, const Player& p) {
  const Counters& c = p.counters;
  const std::string name = HtmlEscape(p.name);
  std::string clanLine;
  // Without a clan, clanLine stays empty and its paragraph drops out of the page.
  if (const Clan* clan = p.clan_id ? world.FindClan(p.clan_id) : nullptr) {
    clanLine = "<p>Клан: [" + HtmlEscape(clan->abbreviation) + "] " + HtmlEscape(clan->name) + "</p>\n";
  }
  // The win rate in hundredths of a percent, rounded down: 1 win in 99 battles gives 10000 / 99 =
  // 101, shown as 1.01. The "0" put before a remainder under 10 keeps that from reading 1.1. No
  // battles gives 0.00 and avoids a division by zero.
  const auto percent = c.battles > 0 ? (c.wins * 10000 / c.battles) : 0;
  return "<!DOCTYPE html>\n"
         "<html lang=\"ru\">\n"
         "<head>\n"
         "<meta charset=\"utf-8\">\n"
         "<title>" +
         name +
         " - профиль игрока</title>\n"
         "</head>\n"
         "<body>\n"
         "<h1>" +
         name + "</h1>\n" + clanLine + "<p>Проведено боёв: " + std::to_string(c.battles) +
         "</p>\n"
         "<p>Побед: " +
         std::to_string(c.wins) + " (" + std::to_string(percent / 100) + "." + (percent % 100 < 10 ? "0" : "") +
         std::to_string(percent % 100) +
         "%)</p>\n"
         "<p>Средний опыт за бой: " +
         std::to_string(c.AverageXp()) +
         "</p>\n"
         "</body>\n"
         "</html>\n";
}

// Only the message needs escaping, since the status is printed from an integer.
std::string HtmlErrorPage(int httpStatus, std::string_view message) {
  return "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + std::to_string(httpStatus) +
         "</title>\n</head>\n<body>\n<p>" + HtmlEscape(message) + "</p>\n</body>\n</html>\n";
}

}  // namespace brontal::statserver

#pragma once
// The bodies the server answers with: the API's JSON documents in the line
// layout the program reads (see json_layout.h), and the two HTML pages.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "statserver/world.h"

namespace brontal::statserver {

// The thirteen labels of the account document, in the order the document
// carries them, each followed by its value line.
inline constexpr std::string_view kLabelBattles = "Проведено боёв:";
inline constexpr std::string_view kLabelWins = "Побед:";
inline constexpr std::string_view kLabelLosses = "Проигрышей:";
inline constexpr std::string_view kLabelSurvived = "Выжил в битвах:";
inline constexpr std::string_view kLabelDestroyed = "Уничтожено:";
inline constexpr std::string_view kLabelDetected = "Обнаружено:";
inline constexpr std::string_view kLabelHitPercent = "Процент попадания:";
inline constexpr std::string_view kLabelDamage = "Нанесенные повреждения:";
inline constexpr std::string_view kLabelCapture = "Очки захвата базы:";
inline constexpr std::string_view kLabelDefense = "Очки защиты базы:";
inline constexpr std::string_view kLabelTotalXp = "Суммарный опыт:";
inline constexpr std::string_view kLabelAverageXp = "Средний опыт за бой:";
inline constexpr std::string_view kLabelMaxXp = "Максимальный опыт за бой:";

// Pieces of the documents, shared by the simulated world and the live
// gateway so that both answer in the same line layout.

// {"status": "ok", "status_code": "NO_ERROR", "data": data}.
Json OkEnvelope(Json data);
// The thirteen label values in the order of the labels above.
struct LabelValues {
  std::int64_t battles = 0, wins = 0, losses = 0, survived = 0;
  std::int64_t destroyed = 0, detected = 0, hitPercent = 0, damage = 0, capture = 0, defense = 0;
  std::int64_t totalXp = 0, averageXp = 0, maxXp = 0;
};
// Adds the "summary", "battle_results" and "experience" sections: each label
// line followed by the line holding its value.
void AddLabelSections(Json& data, const LabelValues& values);
// The rating region: one key of kRatingKeys per line, integers only.
Json RatingRegion(const RatingPlaces& values);
// One member of a clan document; the account name closes the object.
Json ClanMemberItem(std::int64_t accountId, const std::optional<std::int64_t>& joinedAt, const std::string& role,
                    const std::string& name);

// The account document of /community/accounts/ID/api/1.0/.
std::string AccountDocument(const World& world, const Player& player);
// The clan document of /community/clans/ID/api/1.0/.
std::string ClanDocument(const World& world, const Clan& clan);
// The search replies of /community/accounts/api/1.1/ and /community/clans/api/1.1/.
std::string AccountSearchDocument(const World& world, std::string_view text, size_t offset, size_t limit);
std::string ClanSearchDocument(const World& world, std::string_view text, size_t offset, size_t limit);
// {"status": "error", ...} with the HTTP status and a short reason.
std::string ErrorDocument(int httpStatus, std::string_view code, std::string_view message);

// The program's forum topic: the title line (line 5) begins with
// "<title>" + versionTitle.
std::string ForumTopicPage(std::string_view versionTitle);
// A player's profile page on the web site.
std::string ProfilePage(const World& world, const Player& player);
// A small HTML page for an error on the web site side.
std::string HtmlErrorPage(int httpStatus, std::string_view message);

std::string HtmlEscape(std::string_view text);

}  // namespace brontal::statserver

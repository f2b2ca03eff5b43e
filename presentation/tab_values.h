#pragma once
// The four statistics tabs as pure computations: from the period's two
// records (and the current locale's number forms) to a plain value holding
// every row's text, the tab's colours and which rows show. Nothing here
// touches a control; StatPanel applies such a value to a window.
#include <QString>
#include <array>
#include <cstdint>

#include "store/stat_record.h"

namespace brontal {

enum class Tab { General = 1, Battle = 2, Experience = 3, Rating = 4 };

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// One row of a label set. A hidden row's texts are left as they were.
struct TabRow {
  QString caption;  // empty: the caption label keeps its text
  QString value;
  bool visible = true;
  bool operator==(const TabRow&) const = default;
};

inline constexpr std::size_t kGeneralRows = 6;
inline constexpr std::size_t kRatingRows = 12;

// What a tab shows. Tabs 1 to 3 use the general label set (rows 1 to 6), the
// rating tab the rating label set (12 rows, fixed captions, values only).
struct TabView {
  Tab tab = Tab::General;
  Rgb valueColour;
  Rgb captionColour;
  std::array<TabRow, kGeneralRows> general{};
  std::array<QString, kRatingRows> ratingValues{};
  bool UsesRatingSet() const { return tab == Tab::Rating; }
  bool operator==(const TabView&) const = default;
};

TabView GeneralTab(const TStatRecord& start, const TStatRecord& end);
TabView BattleTab(const TStatRecord& start, const TStatRecord& end);
TabView ExperienceTab(const TStatRecord& start, const TStatRecord& end);
TabView RatingTab(const TStatRecord& start, const TStatRecord& end);
// The routine of a tab.
TabView ComputeTab(Tab tab, const TStatRecord& start, const TStatRecord& end);

// Figures of one snapshot, as a chart of snapshots over time plots them.
// Shares are in percent; the shares and per-battle figures are 0 for a
// snapshot without battles.
struct RecordFigures {
  double er = 0.0;
  double winShare = 0.0;
  double survivalShare = 0.0;
  double damagePerBattle = 0.0;
  double xpPerBattle = 0.0;
  bool operator==(const RecordFigures&) const = default;
};
RecordFigures FiguresOf(const TStatRecord& record);

// The two quotients of the tabs: count * 100 / battles in percent (the
// general tab's shares) and delta / battles (the battle tab's per-battle
// values); both 0 when battles is 0.
double SharePercent(std::int64_t count, std::int64_t battles);
double PerBattle(std::int64_t delta, std::int64_t battles);

// The text forms of the tabs.
QString IntText(long long value);
QString Fixed2(double value);
QString Fixed0(double value);
QString GeneralFloat(double value);
QString SignPrefix(double difference);

}  // namespace brontal

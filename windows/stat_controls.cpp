/*
 * Builds the date lists, tab pictures, highlights and labels of either window from constant
 * tables. A table row gives the object names once and a rectangle per window, and Pick chooses
 * between the rectangles, so the windows differ in layout, pictures and a few starting texts but
 * not in names. BuildStatControls stores each pointer at its row's index and StatPanel::Apply uses
 * the same indexes, so the order of the rows matters. StatControlNames reads the same tables,
 * which keeps its list in step with what is built.
 */
#include "windows/stat_controls.h"

#include <array>

#include "presentation/texts.h"
#include "windows/control_builder.h"

namespace brontal {
namespace {

// Captions align right and values left, so a pair meets at a narrow gap: in the player window
// lbl11 ends at 48 + 193 = 241 and lbl1 starts at 248.
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int kLabelPx = 16;

// One control's place in each window, in pixels as x, y, width, height. Both must be filled in,
// because Pick does not fall back from one to the other.
struct Geometry {
  QRect player;
  QRect clan;
};

// The tab picture and its highlight share one place, so moving a tab moves both. The row order is
// the tab order: StatPanel::Apply lights the highlight at the tab's number minus one.
struct TabRow {
  const char* tab;
  const char* highlight;
  const char* playerPicture;
  const char* clanPicture;
  const char* playerHighlight;
  const char* clanHighlight;
  Geometry place;
};

// Tab pictures and their highlights lie at the same places.
const std::array<TabRow, 4> kTabs = {{
    {"img_tab_1",
     "img_tabon_1",
     "tab_1",
     "clan_tab_1",
     "tabon_1",
     "clan_tabon_1",
     {{38, 0, 167, 36}, {200, 10, 169, 26}}},
    {"img_tab_2",
     "img_tabon_2",
     "tab_2",
     "clan_tab_2",
     "tabon_2",
     "clan_tabon_2",
     {{205, 0, 206, 36}, {369, 10, 206, 26}}},
    {"img_tab_3",
     "img_tabon_3",
     "tab_3",
     "clan_tab_3",
     "tabon_3",
     "clan_tabon_3",
     {{411, 0, 61, 36}, {576, 10, 65, 26}}},
    {"img_tab_4",
     "img_tabon_4",
     "tab_4",
     "clan_tab_4",
     "tabon_4",
     "clan_tabon_4",
     {{472, 0, 79, 36}, {641, 10, 72, 26}}},
}};

// A caption and the value beside it. Both get the same array index in StatControls, which is all
// that ties them together afterwards.
struct LabelRow {
  const char* caption;
  Geometry captionPlace;
  const char* value;
  Geometry valuePlace;
};

// Row i shows view.general[i] in StatPanel::Apply, so reordering rows moves data to other labels.
// The filling loop runs to this table's size while the arrays it fills hold kGeneralRows entries,
// so the two counts must stay equal.
const std::array<LabelRow, 6> kGeneralLabelRows = {{
    {"lbl11", {{48, 80, 193, 25}, {200, 80, 233, 25}}, "lbl1", {{248, 80, 337, 25}, {440, 80, 297, 25}}},
    {"lbl12", {{48, 112, 193, 25}, {200, 112, 233, 25}}, "lbl2", {{248, 112, 337, 25}, {440, 112, 297, 25}}},
    {"lbl13", {{48, 144, 193, 25}, {200, 144, 233, 25}}, "lbl3", {{247, 145, 346, 25}, {440, 144, 297, 25}}},
    {"lbl14", {{48, 176, 193, 25}, {200, 176, 233, 25}}, "lbl4", {{248, 176, 345, 25}, {440, 176, 297, 25}}},
    {"lbl15", {{48, 208, 193, 25}, {200, 208, 233, 25}}, "lbl5", {{248, 208, 345, 25}, {440, 208, 297, 25}}},
    {"lbl16", {{48, 240, 193, 25}, {200, 240, 233, 25}}, "lbl6", {{248, 240, 345, 25}, {440, 240, 297, 25}}},
}};

// The first six rows form the left column and the last six the right, with captions at the same
// heights, 80 to 240. The last caption is wider and starts further left to keep the column's right
// edge: 280 + 121 = 296 + 105 = 401. The row index also selects the text in texts::kRatingCaptions
// and the value in view.ratingValues.
const std::array<LabelRow, 12> kRatingLabelRows = {{
    {"lblr_1", {{8, 80, 97, 25}, {192, 80, 81, 25}}, "lblr_11", {{112, 80, 177, 25}, {280, 80, 177, 25}}},
    {"lblr_2", {{8, 112, 97, 25}, {192, 112, 81, 25}}, "lblr_12", {{112, 112, 177, 25}, {280, 112, 177, 25}}},
    {"lblr_3", {{8, 144, 97, 25}, {192, 144, 81, 25}}, "lblr_13", {{111, 145, 178, 25}, {279, 145, 178, 25}}},
    {"lblr_4", {{8, 176, 97, 25}, {192, 176, 81, 25}}, "lblr_14", {{112, 176, 177, 25}, {280, 176, 177, 25}}},
    {"lblr_5", {{8, 208, 97, 25}, {192, 208, 81, 25}}, "lblr_15", {{112, 208, 177, 25}, {280, 208, 177, 25}}},
    {"lblr_6", {{8, 240, 97, 25}, {192, 240, 81, 25}}, "lblr_16", {{112, 240, 177, 25}, {280, 240, 177, 25}}},
    {"lblr_7", {{296, 80, 105, 25}, {464, 80, 105, 25}}, "lblr_17", {{408, 80, 177, 25}, {576, 80, 169, 25}}},
    {"lblr_8", {{296, 112, 105, 25}, {464, 112, 105, 25}}, "lblr_18", {{408, 112, 177, 25}, {576, 112, 169, 25}}},
    {"lblr_9", {{296, 144, 105, 25}, {464, 144, 105, 25}}, "lblr_19", {{407, 145, 178, 25}, {575, 145, 170, 25}}},
    {"lblr_10", {{296, 176, 105, 25}, {464, 176, 105, 25}}, "lblr_20", {{408, 176, 177, 25}, {576, 176, 169, 25}}},
    {"lblr11", {{296, 208, 105, 25}, {464, 208, 105, 25}}, "lblr111", {{408, 208, 177, 25}, {576, 208, 169, 25}}},
    {"lblr12", {{280, 240, 121, 25}, {448, 240, 121, 25}}, "lblr112", {{408, 240, 177, 25}, {576, 240, 169, 25}}},
}};

const Geometry kStartList{{88, 40, 145, 21}, {208, 40, 169, 21}};
const Geometry kEndList{{256, 40, 145, 21}, {400, 40, 169, 21}};

QRect Pick(const Geometry& g, StatWindow which) { return which == StatWindow::Player ? g.player : g.clan; }

}  // namespace

StatUi BuildStatControls(QWidget* window, StatWindow which) {
  const bool player = which == StatWindow::Player;
  StatUi ui;
  StatControls& panel = ui.panel;

  // Only the clan window gives its date lists a hint text. QT_TRANSLATE_NOOP marks the literal for
  // the catalogue and leaves it untranslated here.
  panel.startList = BuildDateList(window, {.kind = ControlKind::DateList,
                                           .name = "cbb1",
                                           .geometry = Pick(kStartList, which),
                                           .fontPx = 11,
                                           .hint = player ? "" : QT_TRANSLATE_NOOP("windows", "Начальная дата")});
  panel.endList = BuildDateList(window, {.kind = ControlKind::DateList,
                                         .name = "cbb2",
                                         .geometry = Pick(kEndList, which),
                                         .fontPx = 11,
                                         .hint = player ? "" : QT_TRANSLATE_NOOP("windows", "Конечная дата")});

  // All tabs are made before the first highlight, because Qt puts a later child widget above its
  // earlier siblings.
  for (std::size_t i = 0; i < kTabs.size(); ++i) {
    ui.tabs[i] = BuildPicture(window, {.kind = ControlKind::Picture,
                                       .name = kTabs[i].tab,
                                       .geometry = Pick(kTabs[i].place, which),
                                       .picture = player ? kTabs[i].playerPicture : kTabs[i].clanPicture});
  }
  // The highlights lie over the tabs; only the first is visible when a window is made.
  for (std::size_t i = 0; i < kTabs.size(); ++i) {
    panel.highlights[i] = BuildLabel(window, {.kind = ControlKind::Label,
                                              .name = kTabs[i].highlight,
                                              .geometry = Pick(kTabs[i].place, which),
                                              .picture = player ? kTabs[i].playerHighlight : kTabs[i].clanHighlight,
                                              .visible = i == 0});
  }

  for (std::size_t i = 0; i < kGeneralLabelRows.size(); ++i) {
    const LabelRow& row = kGeneralLabelRows[i];
    panel.captions[i] = BuildLabel(window, {.kind = ControlKind::Label,
                                            .name = row.caption,
                                            .geometry = Pick(row.captionPlace, which),
                                            .text = "text",
                                            .fontPx = kLabelPx,
                                            .alignment = kRight});
    // Apply overwrites this text when the row is shown; a hidden row keeps whatever it last had.
    panel.values[i] = BuildLabel(window, {.kind = ControlKind::Label,
                                          .name = row.value,
                                          .geometry = Pick(row.valuePlace, which),
                                          .text = player ? "result" : "0",
                                          .fontPx = kLabelPx,
                                          .alignment = kLeft});
  }
  for (std::size_t i = 0; i < kRatingLabelRows.size(); ++i) {
    const LabelRow& row = kRatingLabelRows[i];
    // Hidden at first because these labels occupy the same area as the general set; Apply shows
    // one set and hides the other.
    panel.ratingCaptions[i] = BuildLabel(window, {.kind = ControlKind::Label,
                                                  .name = row.caption,
                                                  .geometry = Pick(row.captionPlace, which),
                                                  .text = texts::kRatingCaptions[i],
                                                  .fontPx = kLabelPx,
                                                  .alignment = kRight,
                                                  .visible = false});
    // A presentation text: the builder translates only the windows' own.
    panel.ratingCaptions[i]->setText(texts::PresentationText(texts::kRatingCaptions[i]));
    panel.ratingValues[i] = BuildLabel(window, {.kind = ControlKind::Label,
                                                .name = row.value,
                                                .geometry = Pick(row.valuePlace, which),
                                                .text = "result",
                                                .fontPx = kLabelPx,
                                                .alignment = kLeft,
                                                .visible = false});
  }
  return ui;
}

// The date lists stand in no table, so their names are repeated here and must change together with
// BuildStatControls. The rest follows the tables: 2 + 4 * 2 + 6 * 2 + 12 * 2 = 46 names.
QStringList StatControlNames() {
  QStringList names{QStringLiteral("cbb1"), QStringLiteral("cbb2")};
  for (const auto& tab : kTabs) names << QString::fromUtf8(tab.tab) << QString::fromUtf8(tab.highlight);
  for (const auto& row : kGeneralLabelRows) names << QString::fromUtf8(row.caption) << QString::fromUtf8(row.value);
  for (const auto& row : kRatingLabelRows) names << QString::fromUtf8(row.caption) << QString::fromUtf8(row.value);
  return names;
}

}  // namespace brontal

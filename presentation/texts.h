/*
 * Holds the presentation's source texts as constant UTF-8 strings and turns them into shown text
 * on request. QT_TRANSLATE_NOOP leaves a string as it is and merely marks it for extraction; the
 * lookup happens when PresentationText is called. A source string is therefore also its catalogue
 * key, and rewording it here detaches the existing translations.
 */
#pragma once
// Every text the statistics presentation puts on screen, once (UTF-8),
// marked for the catalogue in the "presentation" context and shown through
// PresentationText.
#include <QString>
#include <QtGlobal>
#include <array>

#include "platform/translation.h"

namespace brontal::texts {

// For texts without placeholders. The lookup context must equal the literal "presentation" in the
// markers below, or the entries are not found.
inline QString PresentationText(const char* text) { return Translate(kPresentationContext, text); }
// For texts with %1, %2 and so on: args are given in placeholder order. They are views, so the
// strings behind them must live until the call returns.
inline QString PresentationText(const char* text, std::initializer_list<std::string_view> args) {
  return QString::fromStdString(TranslateUtf8(kPresentationContext, text, args));
}

// In row order, top to bottom. Some captions recur in the rating set, such as "Боев:" and
// "Побед:"; with the same context and source they share one catalogue entry and cannot be
// translated differently.
inline constexpr std::array<const char*, 5> kGeneralCaptions = {
    QT_TRANSLATE_NOOP("presentation", "Боев:"), QT_TRANSLATE_NOOP("presentation", "Побед:"),
    QT_TRANSLATE_NOOP("presentation", "Поражений:"), QT_TRANSLATE_NOOP("presentation", "Ничей:"),
    QT_TRANSLATE_NOOP("presentation", "Выжил:")};
inline constexpr std::array<const char*, 6> kBattleCaptions = {
    QT_TRANSLATE_NOOP("presentation", "Уничтожено:"),   QT_TRANSLATE_NOOP("presentation", "Обнаружено:"),
    QT_TRANSLATE_NOOP("presentation", "Попадания:"),    QT_TRANSLATE_NOOP("presentation", "Нанес. повреждения:"),
    QT_TRANSLATE_NOOP("presentation", "Очки захвата:"), QT_TRANSLATE_NOOP("presentation", "Очки защиты:")};
// The doubled backslash is a C++ escape: the text and its catalogue key hold a single one.
inline constexpr std::array<const char*, 4> kExperienceCaptions = {
    QT_TRANSLATE_NOOP("presentation", "Суммарный опыт:"), QT_TRANSLATE_NOOP("presentation", "Средний опыт\\бой:"),
    QT_TRANSLATE_NOOP("presentation", "Средний опыт\\период:"),
    QT_TRANSLATE_NOOP("presentation", "Максимальный опыт\\бой:")};
// The rating label set's fixed captions, lblr_1..lblr_10, lblr11, lblr12.
inline constexpr std::array<const char*, 12> kRatingCaptions = {
    QT_TRANSLATE_NOOP("presentation", "Общий:"),      QT_TRANSLATE_NOOP("presentation", "% побед:"),
    QT_TRANSLATE_NOOP("presentation", "Ср. опыт:"),   QT_TRANSLATE_NOOP("presentation", "Побед:"),
    QT_TRANSLATE_NOOP("presentation", "Боев:"),       QT_TRANSLATE_NOOP("presentation", "Захват:"),
    QT_TRANSLATE_NOOP("presentation", "Поврежд.:"),   QT_TRANSLATE_NOOP("presentation", "Защита:"),
    QT_TRANSLATE_NOOP("presentation", "Уничтожено:"), QT_TRANSLATE_NOOP("presentation", "Обнаружено:"),
    QT_TRANSLATE_NOOP("presentation", "Опыт:"),       QT_TRANSLATE_NOOP("presentation", "Рейтинг эфф.:")};
// The leading blank and the closing bracket belong to the text. The caller opens the bracket, so a
// translation has to keep both.
inline constexpr const char* kPerBattle = QT_TRANSLATE_NOOP("presentation", " за бой ]");

// The clan activity table: short headers keep it narrow, the hints say them
// in full.
inline constexpr std::array<const char*, 9> kActivityHeaders = {
    QT_TRANSLATE_NOOP("presentation", "Игрок"),          QT_TRANSLATE_NOOP("presentation", "Должность"),
    QT_TRANSLATE_NOOP("presentation", "Боев 7 дн."),     QT_TRANSLATE_NOOP("presentation", "Боев 30 дн."),
    QT_TRANSLATE_NOOP("presentation", "% побед 30 дн."), QT_TRANSLATE_NOOP("presentation", "РЭ"),
    QT_TRANSLATE_NOOP("presentation", "РЭ ± 30 дн."),    QT_TRANSLATE_NOOP("presentation", "Снимок"),
    QT_TRANSLATE_NOOP("presentation", "Последний бой")};
// Hint i explains header i of kActivityHeaders, so a column added, removed or moved in one array
// needs the same change in the other.
inline constexpr std::array<const char*, 9> kActivityHeaderHints = {
    QT_TRANSLATE_NOOP("presentation", "Ник игрока"),
    QT_TRANSLATE_NOOP("presentation", "Должность в клане"),
    QT_TRANSLATE_NOOP("presentation", "Боев за последние 7 дней"),
    QT_TRANSLATE_NOOP("presentation", "Боев за последние 30 дней"),
    QT_TRANSLATE_NOOP("presentation", "Процент побед в боях за последние 30 дней"),
    QT_TRANSLATE_NOOP("presentation", "Рейтинг эффективности по последнему снимку"),
    QT_TRANSLATE_NOOP("presentation", "Изменение рейтинга эффективности за последние 30 дней"),
    QT_TRANSLATE_NOOP("presentation", "Дата последнего снимка статистики"),
    QT_TRANSLATE_NOOP("presentation", "Дата последнего снимка, в котором изменилось число боев")};
// %1: the day (dd.MM) an ER change is counted from.
inline constexpr const char* kSince = QT_TRANSLATE_NOOP("presentation", " (с %1)");
// %1 members, %2 and %3 active in 7 and 30 days, %4 and %5 the clan's battles in 7 and 30 days.
inline constexpr const char* kActivitySummary = QT_TRANSLATE_NOOP(
    "presentation", "Игроков: %1   Активны за 7 дней: %2, за 30 дней: %3   Боев клана за 7 дней: %4, за 30 дней: %5");

// The names of the chart's series.
inline constexpr const char* kErFigure = QT_TRANSLATE_NOOP("presentation", "РЭ");
// The % is a plain sign, as no digit follows it. Without the colon this is a different catalogue
// entry from the rating caption "% побед:".
inline constexpr const char* kWinShareFigure = QT_TRANSLATE_NOOP("presentation", "% побед");
inline constexpr const char* kDamageFigure = QT_TRANSLATE_NOOP("presentation", "Урон за бой");
inline constexpr const char* kXpFigure = QT_TRANSLATE_NOOP("presentation", "Опыт за бой");
inline constexpr const char* kSurvivalFigure = QT_TRANSLATE_NOOP("presentation", "% выживания");

}  // namespace brontal::texts

#pragma once
// Pulling numbers out of a downloaded account document by plain substring
// search over its lines (no JSON parser). The document is read once into
// memory and scanned in place; results are those of the line-by-line scans.
#include <cstdint>
#include <string>
#include <string_view>

#include "store/text_lines.h"

namespace brontal {

// The digits of the line after each line containing `key`, joined; "0" if none.
std::string FindLabelValue(const TextLines& doc, std::string_view key);
// The digits after `key` on the first line of the rating region (after the
// line holding "\"rating\": {") that contains `key` and has a digit after it.
std::string FindRatingValue(const TextLines& doc, std::string_view key);
// Sum of tier x battle_count / battles over the vehicle entries. Throws
// ArithmeticError when battles is 0 and a complete entry exists.
double AverageTier(const TextLines& doc, std::int32_t battles);

// Reads players/pl_html.tmp; shows "Ошибка открытия файла =\" and returns
// false when it cannot be opened.
bool LoadAccountDocument(TextLines& doc);

}  // namespace brontal

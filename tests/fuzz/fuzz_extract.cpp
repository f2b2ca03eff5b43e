// The account document readers: lines, label and rating values, the 24
// counters and the average tier. Promise: values are digit texts ("0" when
// absent), lines hold no line-break bytes, and the only failures are the
// program's own conversion and arithmetic errors.
#include <cmath>

#include "platform/errors.h"
#include "service/extract.h"
#include "service/refresh.h"
#include "store/text_lines.h"
#include "tests/fuzz/fuzz_support.h"

using namespace brontal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const TextLines doc{std::string(fuzz::AsText(data, size))};
  for (const std::string_view line : doc.lines())
    BRONTAL_PROMISE(line.find_first_of(std::string_view("\r\n\x1A", 3)) == std::string_view::npos);
  for (const StatKey& key : StatKeys) {
    const std::string value =
        key.extractor == Extractor::Label ? FindLabelValue(doc, key.key) : FindRatingValue(doc, key.key);
    BRONTAL_PROMISE(fuzz::AllDigits(value));
  }
  try {
    const TStatRecord counters = ExtractCounters(doc);
    BRONTAL_PROMISE(counters.battles >= 0 && counters.wins >= 0 && counters.damage >= 0);
    const double tier = AverageTier(doc, counters.battles);
    BRONTAL_PROMISE(std::isfinite(tier) && tier >= 0);
  } catch (const ConversionError&) {
  } catch (const ArithmeticError&) {
  }
  return 0;
}

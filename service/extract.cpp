#include "service/extract.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

#include "platform/digits.h"
#include "platform/errors.h"
#include "platform/locale_text.h"
#include "platform/message.h"
#include "service/texts.h"
#include "store/paths.h"

// Each routine gives the result of reading the document line by line from its
// start, but finds the lines that matter by searching the whole text at once
// (no key holds a CR or LF, so a hit always lies inside one line). That keeps
// the 25 scans of a refresh close to 25 plain searches of the text.

namespace brontal {
namespace {

constexpr std::string_view kRatingOpening = "\"rating\": {";
constexpr std::string_view kLevelKey = "\"level\": ";
constexpr std::string_view kBattleCountKey = "\"battle_count\": ";

// Where `key` first occurs in text[from..]. Every key of a refresh is
// searched over the whole document, so this is the hot loop: 16 positions at a
// time are filtered on the key's first and last byte (both must match at the
// key's length apart, which is rare even where the first byte, such as the
// lead byte of Cyrillic letters, is common), and only survivors are compared.
size_t Find(std::string_view text, std::string_view key, size_t from) {
  if (from > text.size() || text.size() - from < key.size()) return std::string_view::npos;
  if (key.empty()) return from;
  const char* const base = text.data();
  const size_t n = text.size();
  const size_t k = key.size();
  if (k == 1) {
    const void* hit = std::memchr(base + from, key[0], n - from);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - base) : std::string_view::npos;
  }
  size_t i = from;
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(key.front());
  const __m128i last = _mm_set1_epi8(key.back());
  for (; i + k - 1 + 16 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i + k - 1));
    unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
    while (mask != 0) {
      const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
      if (std::memcmp(base + i + bit + 1, key.data() + 1, k - 2) == 0) return i + bit;
      mask &= mask - 1;
    }
  }
#endif
  for (; i + k <= n; ++i)
    if (base[i] == key.front() && std::memcmp(base + i + 1, key.data() + 1, k - 1) == 0) return i;
  return std::string_view::npos;
}

// Lines found from a position in the text: the text holds no lone CR, so a
// line is what lies between two LFs, less the CR of a CR LF.
size_t LineBegin(std::string_view text, size_t pos) {
  while (pos > 0 && text[pos - 1] != '\n') --pos;
  return pos;
}

// Offset of the LF that ends the line holding `pos`, or text.size().
size_t LineTerminator(std::string_view text, size_t pos) {
  const size_t lf = text.find('\n', pos);
  return lf == std::string_view::npos ? text.size() : lf;
}

// The line starting at `begin` (empty at the end of the text).
std::string_view LineFrom(std::string_view text, size_t begin) {
  if (begin >= text.size()) return {};
  size_t end = LineTerminator(text, begin);
  if (end > begin && text[end - 1] == '\r') --end;
  return text.substr(begin, end - begin);
}

// Start of the line after the one holding `pos` (text.size() + 1 past the
// last line, so that "no more lines" stays distinct from an empty last line).
size_t NextLine(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size() + 1;
  return LineTerminator(text, pos) + 1;
}

void AppendDigits(std::string_view from, std::string& out, size_t limit = std::string::npos) {
  for (const char c : from) {
    if (out.size() >= limit) return;
    if (IsDecimalDigit(c)) out.push_back(c);
  }
}

// Digits after the first occurrence of `key` in `line`, to the line's end.
void AppendDigitsAfter(std::string_view line, std::string_view key, std::string& out,
                       size_t limit = std::string::npos) {
  const size_t at = line.find(key);
  if (at != std::string_view::npos) AppendDigits(line.substr(at + key.size()), out, limit);
}

// Which lines a line-by-line reader of the rating region tests for a key.
// The reader replaces a line that opens the region by the next one, so an
// opening line is tested only when it was itself such a replacement; nothing
// up to the first opening is tested. Lines are named by their start offset;
// openings are found lazily, only as far as the lines asked about.
class RatingRegion {
 public:
  explicit RatingRegion(std::string_view text) : text_(text) {}

  // Start of the first line that may be tested (the one after the first
  // opening), or past the text when no region opens.
  size_t FirstTested() {
    if (openings_.empty()) ScanNextOpening();
    return openings_.empty() ? text_.size() + 1 : NextLine(text_, openings_.front().begin);
  }

  // Lines must be asked about in increasing order.
  bool Tested(size_t begin) {
    if (FirstTested() > begin) return false;
    // Openings in lines up to this one lie wholly before the next line.
    const size_t limit = std::min(NextLine(text_, begin), text_.size());
    while (searchFrom_ < limit) ScanNextOpening(limit);
    for (auto it = openings_.rbegin(); it != openings_.rend() && it->begin >= begin; ++it)
      if (it->begin == begin) return it->replacement;
    return true;
  }

 private:
  struct Opening {
    size_t begin;
    size_t next;       // start of the line after it
    bool replacement;  // read in place of the opening line before it
  };

  // Finds the next opening that lies before `limit`; without one, everything
  // before `limit` has been searched.
  void ScanNextOpening(size_t limit = std::string_view::npos) {
    limit = std::min(limit, text_.size());
    const size_t hit = Find(text_.substr(0, limit), kRatingOpening, searchFrom_);
    if (hit == std::string_view::npos) {
      searchFrom_ = limit < text_.size() ? limit : text_.size() + 2;
      return;
    }
    const size_t begin = LineBegin(text_, hit);
    const bool replacement = !openings_.empty() && openings_.back().next == begin && !openings_.back().replacement;
    openings_.push_back({begin, NextLine(text_, hit), replacement});
    searchFrom_ = openings_.back().next;
  }

  std::string_view text_;
  std::vector<Opening> openings_;
  size_t searchFrom_ = 0;
};

}  // namespace

std::string FindLabelValue(const TextLines& doc, std::string_view key) {
  std::string result;
  const std::string_view text = doc.text();
  size_t from = 0;
  for (;;) {
    const size_t hit = Find(text, key, from);
    if (hit == std::string_view::npos) break;
    const size_t valueLine = NextLine(text, hit);
    AppendDigits(LineFrom(text, valueLine), result);
    // The value line is read, not tested for the key; the scan goes on after it.
    from = NextLine(text, valueLine);
  }
  return result.empty() ? std::string("0") : result;
}

std::string FindRatingValue(const TextLines& doc, std::string_view key) {
  std::string result;
  const std::string_view text = doc.text();
  RatingRegion region(text);
  size_t from = region.FirstTested();
  while (result.empty()) {
    const size_t hit = Find(text, key, from);
    if (hit == std::string_view::npos) break;
    const size_t begin = LineBegin(text, hit);
    if (region.Tested(begin)) AppendDigitsAfter(LineFrom(text, begin), key, result);
    from = NextLine(text, hit);
  }
  return result.empty() ? std::string("0") : result;
}

double AverageTier(const TextLines& doc, std::int32_t battles) {
  const std::string_view text = doc.text();
  double sum = 0.0;
  std::string tier;   // at most 2 digits
  std::string count;  // at most 10 digits
  size_t levelHit = Find(text, kLevelKey, 0);
  size_t countHit = Find(text, kBattleCountKey, 0);
  while (levelHit != std::string_view::npos || countHit != std::string_view::npos) {
    const size_t hit = std::min(levelHit, countHit);
    const size_t begin = LineBegin(text, hit);
    const std::string_view line = LineFrom(text, begin);
    AppendDigitsAfter(line, kLevelKey, tier, 2);
    AppendDigitsAfter(line, kBattleCountKey, count, 10);
    if (!tier.empty() && !count.empty()) {
      if (battles == 0) throw ArithmeticError(texts::ServiceText(texts::kDivisionByZeroTier));
      sum += static_cast<double>(ParseInt32(tier)) * static_cast<double>(ParseInt32(count)) / battles;
      tier.clear();
      count.clear();
    }
    const size_t next = NextLine(text, hit);
    if (levelHit < next) levelHit = Find(text, kLevelKey, next);
    if (countHit < next) countHit = Find(text, kBattleCountKey, next);
  }
  return sum;
}

bool LoadAccountDocument(TextLines& doc) {
  std::string bytes;
  if (!TryReadFileBytes(kAccountDocument, bytes)) {
    ShowError(texts::ServiceText(texts::kCannotOpenDocument));
    return false;
  }
  doc = TextLines(std::move(bytes));
  return true;
}

}  // namespace brontal

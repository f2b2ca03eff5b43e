#include "service/extract.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/errors.h"
#include "platform/locale_text.h"
#include "platform/message.h"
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

// glibc's memmem: the same answer as std::string_view::find, faster on
// texts where the key's first byte is common.
size_t Find(std::string_view text, std::string_view key, size_t from) {
  if (from > text.size() || text.size() - from < key.size()) return std::string_view::npos;
  if (key.empty()) return from;
  const void* hit = ::memmem(text.data() + from, text.size() - from, key.data(), key.size());
  return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text.data()) : std::string_view::npos;
}

void AppendDigits(std::string_view from, std::string& out, size_t limit = std::string::npos) {
  for (const char c : from) {
    if (out.size() >= limit) return;
    if (c >= '0' && c <= '9') out.push_back(c);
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
// up to the first opening is tested. Openings are found lazily, only as far as
// the lines asked about.
class RatingRegion {
 public:
  explicit RatingRegion(const TextLines& doc) : doc_(doc) {}

  // The first line that may be tested (the one after the first opening), or
  // doc.size() when the document opens no region.
  size_t FirstTested() {
    if (openings_.empty()) ScanNextOpening();
    return openings_.empty() ? doc_.size() : openings_.front().line + 1;
  }

  // Lines must be asked about in increasing order.
  bool Tested(size_t line) {
    if (FirstTested() > line) return false;
    while (searchFrom_ < doc_.LineStart(line + 1)) ScanNextOpening();
    for (auto it = openings_.rbegin(); it != openings_.rend() && it->line >= line; ++it)
      if (it->line == line) return it->replacement;
    return true;
  }

 private:
  struct Opening {
    size_t line;
    bool replacement;  // read in place of the opening line before it
  };

  void ScanNextOpening() {
    const std::string_view text = doc_.text();
    const size_t hit = Find(text, kRatingOpening, searchFrom_);
    if (hit == std::string_view::npos) {
      searchFrom_ = text.size() + 1;
      return;
    }
    const size_t line = doc_.LineOf(hit);
    const bool replacement = !openings_.empty() && openings_.back().line + 1 == line && !openings_.back().replacement;
    openings_.push_back({line, replacement});
    searchFrom_ = doc_.LineStart(line + 1);
  }

  const TextLines& doc_;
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
    const size_t line = doc.LineOf(hit);
    AppendDigits(doc.line(line + 1), result);
    // The value line is read, not tested for the key; the scan goes on after it.
    from = doc.LineStart(line + 2);
  }
  return result.empty() ? std::string("0") : result;
}

std::string FindRatingValue(const TextLines& doc, std::string_view key) {
  std::string result;
  RatingRegion region(doc);
  const std::string_view text = doc.text();
  size_t from = doc.LineStart(region.FirstTested());
  while (result.empty()) {
    const size_t hit = Find(text, key, from);
    if (hit == std::string_view::npos) break;
    const size_t line = doc.LineOf(hit);
    if (region.Tested(line)) AppendDigitsAfter(doc.line(line), key, result);
    from = doc.LineStart(line + 1);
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
    const size_t line = doc.LineOf(std::min(levelHit, countHit));
    const std::string_view current = doc.line(line);
    AppendDigitsAfter(current, kLevelKey, tier, 2);
    AppendDigitsAfter(current, kBattleCountKey, count, 10);
    if (!tier.empty() && !count.empty()) {
      if (battles == 0) throw ArithmeticError("Деление на ноль: средний уровень при 0 боев");
      sum += static_cast<double>(ParseInt32(tier)) * static_cast<double>(ParseInt32(count)) / battles;
      tier.clear();
      count.clear();
    }
    const size_t next = doc.LineStart(line + 1);
    if (levelHit != std::string_view::npos && levelHit < next) levelHit = Find(text, kLevelKey, next);
    if (countHit != std::string_view::npos && countHit < next) countHit = Find(text, kBattleCountKey, next);
  }
  return sum;
}

bool LoadAccountDocument(TextLines& doc) {
  std::string bytes;
  if (!TryReadFileBytes(kAccountDocument, bytes)) {
    ShowError("Ошибка открытия файла =\\");
    return false;
  }
  doc = TextLines(std::move(bytes));
  return true;
}

}  // namespace brontal

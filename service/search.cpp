#include "service/search.h"

#include <QString>

#include "platform/codepage.h"
#include "platform/digits.h"
#include "platform/message.h"
#include "service/download.h"
#include "service/texts.h"
#include "service/urls.h"
#include "store/paths.h"
#include "store/saved_lists.h"
#include "store/text_lines.h"

namespace brontal {
namespace {

constexpr std::string_view kPlayerKey = "\"name\": \"";
constexpr std::string_view kClanKey = "\"abbreviation\": \"";
constexpr std::string_view kIdKey = "\"id\":";

struct Side {
  std::string_view document;
  std::string_view listFile;
  std::string_view resultKey;
  std::string_view idKeyPrefix;  // what stands before the result key in FindFoundId
  std::string_view added;
  std::string_view notAdded;
};

const Side& SideOf(SearchKind kind) {
  static const Side kPlayer{kPlayerSearchDocument, kPlayerListFile,       kPlayerKey, "",
                            texts::kPlayerAdded,   texts::kPlayerNotAdded};
  static const Side kClan{kClanSearchDocument, kClanListFile, kClanKey, " ", texts::kClanAdded, texts::kClanNotAdded};
  return kind == SearchKind::Player ? kPlayer : kClan;
}

// The list shows the placeholder upper-cased in Windows-1251; it may come back
// in any case and in either code page.
bool IsPlaceholder(const std::string& entry) {
  const QString placeholder =
      QString::fromUtf8(kNotFoundPlaceholder.data(), static_cast<qsizetype>(kNotFoundPlaceholder.size()));
  if (FromCp1251(entry).compare(placeholder, Qt::CaseInsensitive) == 0) return true;
  return QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size()))
             .compare(placeholder, Qt::CaseInsensitive) == 0;
}

}  // namespace

std::vector<std::string> RunSearch(SearchKind kind, std::string_view text) {
  const std::string url = kind == SearchKind::Player ? AccountSearchUrl(text) : ClanSearchUrl(text);
  if (!DownloadToFile(url, SideOf(kind).document)) return {};
  return ReadSearchResults(kind);
}

std::vector<std::string> ReadSearchResults(SearchKind kind) {
  const Side& side = SideOf(kind);
  const TextLines doc(ReadFileBytes(side.document));
  std::vector<std::string> entries;
  for (const std::string_view line : doc.lines()) {
    // A result line: key, value, closing quote, comma and one more character.
    if (line.size() < 2 || line[line.size() - 2] != ',') continue;
    const size_t at = line.find(side.resultKey);
    if (at == std::string_view::npos) continue;
    const size_t begin = at + side.resultKey.size();
    const size_t end = line.size() - 3;  // up to and including the fourth-last character
    if (end > begin) entries.emplace_back(line.substr(begin, end - begin));
  }
  return entries;
}

std::string FindFoundId(SearchKind kind, std::string_view entry) {
  const Side& side = SideOf(kind);
  const std::string key = std::string(side.idKeyPrefix) + std::string(side.resultKey) + LowerLatin(entry) + "\"";
  const TextLines doc(ReadFileBytes(side.document));
  const auto& lines = doc.lines();
  // The line last read: the one with the id after the matching line, or the
  // document's last line when the scan ran to the end.
  size_t last = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (LowerLatin(lines[i]).find(key) == std::string::npos) continue;
    last = i;
    while (last + 1 < lines.size() && lines[last].find(kIdKey) == std::string_view::npos) ++last;
    break;
  }
  if (last == lines.size()) {
    if (lines.empty()) return "-";
    last = lines.size() - 1;
  }
  std::string digits;
  const std::string_view line = lines[last];
  const size_t at = line.find(kIdKey);
  if (at != std::string_view::npos)
    for (const char c : line.substr(at + kIdKey.size()))
      if (IsDecimalDigit(c)) digits.push_back(c);
  return digits.empty() ? "-" : digits;
}

bool AddFoundEntry(SearchKind kind, const std::string& entry, FoundRow row) {
  if (entry.empty() || row == FoundRow::Placeholder || IsPlaceholder(entry)) return false;
  const Side& side = SideOf(kind);
  // The list holds the entry in Windows-1251; the reply it came from is UTF-8.
  const std::string id = FindFoundId(kind, Cp1251ToUtf8(entry));
  if (AppendListRecord(side.listFile, entry, id) == AppendResult::Duplicate) {
    ShowError(texts::ServiceText(texts::kAlreadySaved, {Cp1251ToUtf8(entry)}));
    return false;
  }
  return true;
}

bool AddFoundEntryCommand(SearchKind kind, const std::string& entry, FoundRow row) {
  const bool added = AddFoundEntry(kind, entry, row);
  ShowError(texts::ServiceText(added ? SideOf(kind).added : SideOf(kind).notAdded));
  return added;
}

}  // namespace brontal

#include "service/version.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>

#include "platform/codepage.h"
#include "service/download.h"
#include "service/texts.h"
#include "service/urls.h"
#include "store/paths.h"
#include "store/settings.h"
#include "store/text_lines.h"

namespace brontal {
namespace {

constexpr std::string_view kTitleTag = "<title>";
constexpr std::string_view kTitleKey = "<title>Бронтал ";  // 22 bytes
constexpr size_t kLinesRead = 5;
constexpr size_t kTitleBytes = 31;  // the UTF-8 length of the program's own title

// update.tmp goes away however the check ends, an exception included.
class UpdateDocumentRemover {
 public:
  UpdateDocumentRemover() = default;
  // Only a file (or a link) of that name: a folder, a FIFO or a device there
  // is not the program's to remove.
  ~UpdateDocumentRemover() {
    const std::filesystem::path path = WorkPath(kUpdateDocument);
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) ::unlink(path.c_str());
  }
  UpdateDocumentRemover(const UpdateDocumentRemover&) = delete;
  UpdateDocumentRemover& operator=(const UpdateDocumentRemover&) = delete;
};

// Length of the UTF-8 sequence that starts with `lead`; 0 for a byte that
// cannot start one.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// A whole sequence that still is no character: an overlong form (E0 80-9F,
// F0 80-8F), a surrogate (ED A0-BF) or a code point above U+10FFFF (F4 90-BF).
bool EncodesACharacter(unsigned char lead, unsigned char second) {
  if (lead == 0xE0) return second >= 0xA0;
  if (lead == 0xED) return second <= 0x9F;
  if (lead == 0xF0) return second >= 0x90;
  if (lead == 0xF4) return second <= 0x8F;
  return true;
}

// The title pieces are cut at a fixed byte count, so a letter may be cut in
// two: incomplete or stray sequences are left out of the shown text. A whole
// sequence that is no character becomes "?", as any character does that the
// conversion to Windows-1251 cannot hold.
std::string CompleteSequencesOnly(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const size_t len = SequenceLength(lead);
    bool whole = len > 0 && i + len <= bytes.size();
    for (size_t k = 1; whole && k < len; ++k) whole = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
    if (!whole) {
      ++i;
      continue;
    }
    if (len > 1 && !EncodesACharacter(lead, static_cast<unsigned char>(bytes[i + 1]))) {
      out.push_back('?');
    } else {
      out.append(bytes.substr(i, len));
    }
    i += len;
  }
  // The about window shows the title as Windows-1251 holds it.
  return Cp1251ToUtf8(Utf8ToCp1251(out));
}

}  // namespace

std::string FoundTitle(const TextLines& page) {
  std::string found;
  for (size_t i = 0; i < kLinesRead; ++i) {
    const std::string_view line = page.line(i);
    const size_t at = line.find(kTitleKey);
    if (at == std::string_view::npos) continue;
    found.append(line.substr(at + kTitleTag.size(), kTitleBytes));
  }
  return found;
}

std::string ShownTitle(std::string_view found) { return CompleteSequencesOnly(found); }

std::string CheckNewVersion() {
  const UpdateDocumentRemover remover;
  if (!DownloadToFile(ForumTopicUrl(), kUpdateDocument)) return {};
  return FoundTitle(TextLines(ReadFileBytes(kUpdateDocument)));
}

std::string NewVersionAnnouncement(bool& newVersionShown) {
  if (newVersionShown) return {};
  if (ReadSetting(kSettingCheckUpdates) != "1") return {};
  const std::string found = CheckNewVersion();
  if (found.empty() || found == kOwnVersionTitle) return {};
  newVersionShown = true;
  return texts::ServiceText(texts::kNewVersionAvailable) + ShownTitle(found);
}

}  // namespace brontal

#pragma once
// The text-line rules of every file and document the program reads: a line
// ends at LF or CR LF; a CR not followed by LF is dropped from the line; a byte
// 0x1A ends the text. Lines may be of any length.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace brontal {

// Reads the whole file; throws FileAccessError when it cannot be opened or read.
std::string ReadFileBytes(std::string_view relative);
// Same, but returns false instead of throwing when the file cannot be opened.
bool TryReadFileBytes(std::string_view relative, std::string& bytes);

// Splits by the rules above. The views point into one shared, immutable copy
// of the text (lone CRs already dropped), so they stay valid when a TextLines
// is copied or moved and as long as any copy is alive.
// The lines are split at the first call that needs them (once, for every
// copy): a reader that searches the whole text never pays for them.
class TextLines {
 public:
  TextLines() = default;
  explicit TextLines(std::string text);
  const std::vector<std::string_view>& lines() const;
  size_t size() const { return lines().size(); }
  // Line i, or an empty line past the end.
  std::string_view line(size_t i) const { return i < size() ? lines()[i] : std::string_view(); }

  // The whole text the lines lie in, in order (lone CRs dropped, cut at 0x1A):
  // a search over it finds what a search line by line finds, since no key
  // holds a CR or LF.
  std::string_view text() const { return text_ ? std::string_view(text_->text) : std::string_view(); }

 private:
  struct Shared {
    std::string text;
    std::once_flag split;
    std::vector<std::string_view> lines;
  };
  std::shared_ptr<Shared> text_;
};

}  // namespace brontal

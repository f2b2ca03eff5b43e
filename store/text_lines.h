#pragma once
// The text-line rules of every file and document the program reads: a line
// ends at LF or CR LF; a CR not followed by LF is dropped from the line; a byte
// 0x1A ends the text. Lines may be of any length.
#include <string>
#include <string_view>
#include <vector>

namespace brontal {

// Reads the whole file; throws FileAccessError when it cannot be opened or read.
std::string ReadFileBytes(std::string_view relative);
// Same, but returns false instead of throwing when the file cannot be opened.
bool TryReadFileBytes(std::string_view relative, std::string& bytes);

// Splits by the rules above. Views point into `text`; a line whose CRs were
// dropped is copied into `storage` (so keep both alive while using the views).
class TextLines {
 public:
  explicit TextLines(std::string text);
  const std::vector<std::string_view>& lines() const { return lines_; }
  size_t size() const { return lines_.size(); }
  // Line i, or an empty line past the end.
  std::string_view line(size_t i) const { return i < lines_.size() ? lines_[i] : std::string_view(); }

 private:
  std::string text_;
  std::vector<std::string> storage_;
  std::vector<std::string_view> lines_;
};

}  // namespace brontal

#include "statserver/request_framing.h"

#include <optional>
#include <string>

namespace brontal::statserver {
namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool SpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// A header line without its CR LF, cut as the parser cuts it: trailing blanks
// go, the name is everything before the first colon, the value starts after
// the blanks that follow it.
bool SplitHeader(std::string_view line, std::string_view& name, std::string_view& value) {
  while (!line.empty() && SpaceOrTab(line.back())) line.remove_suffix(1);
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  name = line.substr(0, colon);
  value = line.substr(colon + 1);
  while (!value.empty() && SpaceOrTab(value.front())) value.remove_prefix(1);
  return !value.empty();
}

std::optional<size_t> Digits(std::string_view text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  size_t n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<size_t>(c - '0');
  }
  return n;
}

}  // namespace

RequestFrame FrameRequest(std::string_view bytes, size_t maxHeaderBytes, size_t maxBodyBytes) {
  RequestFrame frame;
  const auto firstEnd = bytes.find('\n');
  if (firstEnd == std::string_view::npos) {
    if (bytes.size() >= maxHeaderBytes) frame = {RequestFrame::State::kTooLarge, bytes.size(), true};
    return frame;
  }
  const std::string_view method = bytes.substr(0, std::min(bytes.find(' '), firstEnd));
  std::optional<std::string_view> length;
  bool lengthsDiffer = false;
  bool coded = false;
  size_t pos = firstEnd + 1;
  while (true) {
    const auto end = bytes.find('\n', pos);
    if (end == std::string_view::npos || end >= maxHeaderBytes) {
      if (bytes.size() >= maxHeaderBytes) frame = {RequestFrame::State::kTooLarge, bytes.size(), true};
      return frame;
    }
    const std::string_view line = bytes.substr(pos, end + 1 - pos);
    pos = end + 1;
    if (line == "\r\n") break;
    // The parser skips a line that does not end in CR LF.
    if (line.size() < 2 || line[line.size() - 2] != '\r') continue;
    std::string_view name, value;
    if (!SplitHeader(line.substr(0, line.size() - 2), name, value)) continue;
    if (SameNoCase(name, "Content-Length")) {
      if (length && *length != value) lengthsDiffer = true;
      length = value;
    } else if (SameNoCase(name, "Transfer-Encoding")) {
      coded = true;
    }
  }
  frame.state = RequestFrame::State::kComplete;
  frame.length = pos;
  if (!length && !coded) return frame;
  const auto n = length ? Digits(*length) : std::nullopt;
  if (coded || lengthsDiffer || !n || (*n > 0 && (method != "POST" || *n > maxBodyBytes))) {
    frame.unreadBody = true;
    return frame;
  }
  if (bytes.size() - pos < *n) return {RequestFrame::State::kIncomplete, 0, false};
  frame.length = pos + *n;
  return frame;
}

}  // namespace brontal::statserver

/*
 * Finds the end of one HTTP request by reading its header lines one at a time, without parsing the
 * request itself. FrameRequest keeps what it has learnt in the caller's FrameScan, so a later call
 * with more bytes resumes at the first unread line, or skips the loop once the blank line has
 * come. SplitHeader and SameNoCase pick out the two headers that decide the length, and Digits
 * reads the number.
 */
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

RequestFrame FrameRequest(std::string_view bytes, size_t maxHeaderBytes, size_t maxBodyBytes, FrameScan& scan) {
  // Covers all the bytes at hand and sets unreadBody, since the request's end has not been found.
  const RequestFrame tooLarge{RequestFrame::State::kTooLarge, bytes.size(), true};
  while (scan.headersEnd == 0) {
    const auto end = bytes.find('\n', scan.next);
    if (end == std::string_view::npos || end >= maxHeaderBytes) {
      return bytes.size() >= maxHeaderBytes ? tooLarge : RequestFrame{};
    }
    const std::string_view line = bytes.substr(scan.next, end + 1 - scan.next);
    scan.next = end + 1;
    if (!scan.pastRequestLine) {
      scan.pastRequestLine = true;
      // Without a blank, find gives npos, and min then takes the whole line as the method.
      scan.method = std::string(line.substr(0, std::min(line.find(' '), line.size())));
      continue;
    }
    if (line == "\r\n") {
      scan.headersEnd = scan.next;
      break;
    }
    // The parser skips a line that does not end in CR LF.
    if (line.size() < 2 || line[line.size() - 2] != '\r') continue;
    std::string_view name, value;
    if (!SplitHeader(line.substr(0, line.size() - 2), name, value)) continue;
    if (SameNoCase(name, "Content-Length")) {
      // The texts are compared, so 5 sent twice agrees, but 5 and 05 differ.
      if (scan.length && *scan.length != value) scan.lengthsDiffer = true;
      scan.length = std::string(value);
    } else if (SameNoCase(name, "Transfer-Encoding")) {
      scan.coded = true;
    }
  }
  RequestFrame frame{RequestFrame::State::kComplete, scan.headersEnd, false};
  if (!scan.length && !scan.coded) return frame;
  const auto n = scan.length ? Digits(*scan.length) : std::nullopt;
  if (scan.coded || scan.lengthsDiffer || !n || (*n > 0 && (scan.method != "POST" || *n > maxBodyBytes))) {
    frame.unreadBody = true;
    return frame;
  }
  // Subtracting cannot wrap, as headersEnd is at most bytes.size(). With headers ending at 100, a
  // length of 20 and 110 bytes here, 10 < 20 asks for more.
  if (bytes.size() - scan.headersEnd < *n) return RequestFrame{};
  frame.length = scan.headersEnd + *n;
  return frame;
}

}  // namespace brontal::statserver

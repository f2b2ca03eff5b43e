// The requests and answers the front hands over: the decoded request's
// look-ups and the answer's making.
#include <algorithm>

#include "statserver/http_front.h"

namespace brontal::statserver {
namespace {

// -1 marks a character that is no hex digit; PercentDecode tests for it before it combines two
// digits.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string PercentDecode(std::string_view text, bool plusIsBlank) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a '%' among the last two characters is copied as it
    // is. "%2F" gives 2 and 15, thus 2 * 16 + 15 = 47, a slash. What was decoded is not looked at
    // again: "%252F" becomes "%2F", and "%2B" stays a plus even where a plus means a blank.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = Hex(text[i + 1]);
      const int lo = Hex(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += plusIsBlank && text[i] == '+' ? ' ' : text[i];
  }
  return out;
}

bool HttpRequest::HasHeader(std::string_view lowerName) const { return HeaderCount(lowerName) > 0; }

std::string HttpRequest::Header(std::string_view lowerName) const { return HeaderAt(lowerName, 0); }

size_t HttpRequest::HeaderCount(std::string_view lowerName) const {
  return static_cast<size_t>(
      std::count_if(headers.begin(), headers.end(), [&](const auto& h) { return h.first == lowerName; }));
}

std::string HttpRequest::HeaderAt(std::string_view lowerName, size_t index) const {
  for (const auto& [name, value] : headers) {
    // The index counts down on matching names only, as && skips the decrement for the others. Past
    // the last match the result is empty, just like a header without a value; HeaderCount tells
    // the two apart.
    if (name == lowerName && index-- == 0) return value;
  }
  return {};
}

bool HttpRequest::HasParam(std::string_view name) const {
  return std::any_of(params.begin(), params.end(), [&](const auto& p) { return p.first == name; });
}

std::string HttpRequest::Param(std::string_view name) const {
  for (const auto& [key, value] : params) {
    if (key == name) return value;
  }
  return {};
}

HttpAnswer MakeAnswer(int status, std::string contentType, std::string body) {
  HttpAnswer answer;
  answer.status = status;
  answer.contentType = std::move(contentType);
  answer.body = std::make_shared<const std::string>(std::move(body));
  return answer;
}

}  // namespace brontal::statserver

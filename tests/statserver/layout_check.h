#pragma once
// The line-layout rules the program's readers rely on, checked on a document
// as a reader sees it: one member per line, ", " behind every member that
// another follows and nothing behind the last one.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace brontal::test {

inline std::vector<std::string> SplitLines(std::string_view doc) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < doc.size()) {
    const size_t nl = doc.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.emplace_back(doc.substr(start));
      break;
    }
    lines.emplace_back(doc.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

inline std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  return line;
}

inline bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

inline bool IsCloser(std::string_view line) {
  const auto t = Trimmed(line);
  return t == "}" || t == "]" || t == "}, " || t == "], ";
}

inline size_t CountLinesNeeded(const nlohmann::json& j) {
  size_t n = 1;
  if ((j.is_object() || j.is_array()) && !j.empty()) {
    ++n;  // the closing line
    for (const auto& child : j) n += CountLinesNeeded(child);
  }
  return n;
}

// Empty when the document keeps the rules; otherwise what is wrong, and where.
inline std::string LayoutProblem(std::string_view doc) {
  const auto parsed = nlohmann::json::parse(doc, nullptr, false);
  if (parsed.is_discarded()) return "not valid JSON";
  if (doc.empty() || doc.back() != '\n') return "does not end with a line break";
  if (doc.find('\r') != std::string_view::npos) return "holds a carriage return";
  const auto lines = SplitLines(doc);
  if (lines.size() != CountLinesNeeded(parsed)) {
    return "not one member per line: " + std::to_string(lines.size()) + " lines for " +
           std::to_string(CountLinesNeeded(parsed)) + " members and closers";
  }
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    const bool opener = EndsWith(line, "{") || EndsWith(line, "[");
    if (opener) continue;
    const bool followed = !IsCloser(lines[i + 1]);
    if (followed && !EndsWith(line, ", ")) return "line " + std::to_string(i + 1) + " lacks \", \": " + line;
    if (!followed && (EndsWith(line, ",") || EndsWith(line, " "))) {
      return "line " + std::to_string(i + 1) + " is last in its object but ends with a comma or blank: " + line;
    }
    if (EndsWith(line, ",  ") || EndsWith(line, ", , ")) return "line " + std::to_string(i + 1) + " has extra bytes";
  }
  if (lines.back() != "}") return "last line is not the closing brace";
  return {};
}

// The digits of a line, in order (what the client's scans collect).
inline std::string DigitsOf(std::string_view text) {
  std::string digits;
  for (const char c : text) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  return digits;
}

}  // namespace brontal::test

#pragma once
// The line layout of every document the server sends: pretty-printed JSON,
// one member per line, and ", " (a comma and a blank) behind every member or
// element that another follows. The program's readers scan these documents
// line by line, so the layout is part of the interface, not decoration.
#include <nlohmann/json.hpp>
#include <string>

namespace brontal::statserver {

using Json = nlohmann::ordered_json;

// Two-blank indentation, "key": value, LF line ends, no final newline after
// the closing brace but one LF (documents end with a line break).
std::string LayoutJson(const Json& value);

}  // namespace brontal::statserver

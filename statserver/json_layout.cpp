/*
 * Writes a JSON value as indented text by walking it recursively and appending to one string that
 * LayoutJson owns. Objects and arrays with content spread over several lines, each level two
 * blanks deeper; everything else is written in one piece on the current line. Integers and plain
 * strings are written directly, and the JSON library's dump takes what is left.
 */
#include "statserver/json_layout.h"

namespace brontal::statserver {
namespace {

// Plain ASCII needs no escaping; everything else goes through the library.
bool Plain(const std::string& text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x80 || c == '"' || c == '\\') return false;
  }
  return true;
}

void Quoted(const std::string& text, std::string& out) {
  if (Plain(text)) {
    out += '"';
    out += text;
    out += '"';
    return;
  }
  // Invalid UTF-8 cannot come from our own world, but a loaded one is only as
  // good as its file: replace rather than throw while answering.
  out += Json(text).dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

void Scalar(const Json& value, std::string& out) {
  // Unsigned goes first: is_number_integer() holds for unsigned values too, and reading those
  // above the signed range as int64 would turn them negative.
  if (value.is_number_unsigned()) {
    out += std::to_string(value.get<std::uint64_t>());
  } else if (value.is_number_integer()) {
    out += std::to_string(value.get<std::int64_t>());
  } else if (value.is_string()) {
    Quoted(value.get_ref<const std::string&>(), out);
  } else {
    out += value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
  }
}

void Write(const Json& value, int depth, std::string& out) {
  const std::string inner(static_cast<size_t>(depth + 1) * 2, ' ');
  const std::string closing(static_cast<size_t>(depth) * 2, ' ');
  // An empty object or array falls through to Scalar and comes out as {} or [] on its line.
  if (value.is_object() && !value.empty()) {
    out += "{\n";
    size_t left = value.size();
    for (auto it = value.begin(); it != value.end(); ++it) {
      out += inner;
      Quoted(it.key(), out);
      out += ": ";
      Write(it.value(), depth + 1, out);
      // left reaches 0 at the last member, which gets the bare line break.
      out += --left ? ", \n" : "\n";
    }
    out += closing;
    out += '}';
  } else if (value.is_array() && !value.empty()) {
    out += "[\n";
    size_t left = value.size();
    for (const auto& element : value) {
      out += inner;
      Write(element, depth + 1, out);
      out += --left ? ", \n" : "\n";
    }
    out += closing;
    out += ']';
  } else {
    Scalar(value, out);
  }
}

}  // namespace

std::string LayoutJson(const Json& value) {
  std::string out;
  out.reserve(4096);
  Write(value, 0, out);
  out += '\n';
  return out;
}

}  // namespace brontal::statserver

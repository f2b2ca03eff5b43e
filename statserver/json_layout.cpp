#include "statserver/json_layout.h"

namespace brontal::statserver {
namespace {

std::string Scalar(const Json& value) {
  // Invalid UTF-8 cannot come from our own world, but a loaded one is only as
  // good as its file: replace rather than throw while answering.
  return value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

void Write(const Json& value, int depth, std::string& out) {
  const std::string inner(static_cast<size_t>(depth + 1) * 2, ' ');
  const std::string closing(static_cast<size_t>(depth) * 2, ' ');
  if (value.is_object() && !value.empty()) {
    out += "{\n";
    size_t left = value.size();
    for (auto it = value.begin(); it != value.end(); ++it) {
      out += inner;
      out += Scalar(Json(it.key()));
      out += ": ";
      Write(it.value(), depth + 1, out);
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
    out += Scalar(value);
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

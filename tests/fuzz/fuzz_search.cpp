// The search replies and the id of a found entry. Promise: an id is decimal
// digits or "-", for every entry the reply lists and for any other text.
#include "service/search.h"
#include "store/paths.h"
#include "tests/fuzz/fuzz_support.h"

using namespace brontal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  fuzz::EnterScratchFolder();
  if (size == 0) return 0;
  const SearchKind kind = data[0] & 1 ? SearchKind::Clan : SearchKind::Player;
  // The rest: the reply, and after its last NUL byte a text to look up.
  std::string_view reply = fuzz::AsText(data + 1, size - 1);
  std::string_view other;
  if (const auto nul = reply.rfind('\0'); nul != std::string_view::npos) {
    other = reply.substr(nul + 1);
    reply = reply.substr(0, nul);
  }
  fuzz::WriteFile(std::string(kind == SearchKind::Clan ? kClanSearchDocument : kPlayerSearchDocument), reply);
  const std::vector<std::string> entries = ReadSearchResults(kind);
  for (const std::string& entry : entries) {
    const std::string id = FindFoundId(kind, entry);
    BRONTAL_PROMISE(id == "-" || fuzz::AllDigits(id));
  }
  const std::string id = FindFoundId(kind, other);
  BRONTAL_PROMISE(id == "-" || fuzz::AllDigits(id));
  return 0;
}

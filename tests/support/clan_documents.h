#pragma once
// Clan documents in the statistics service's line layout, for tests that
// serve one from a fake server or read one from a string.
#include <string>

namespace brontal::test {

// One member object of the document's member list.
inline std::string MemberLines(const std::string& id, const std::string& role, const std::string& name) {
  return "      {\n        \"account_id\": " + id + ", \n        \"role_localised\": \"" + role +
         "\", \n        \"account_name\": \"" + name + "\"\n      }, \n";
}

// The whole document: the member count, then the members (MemberLines).
inline std::string ClanDocument(unsigned count, const std::string& members) {
  return "{\n  \"status\": \"ok\", \n  \"data\": {\n    \"members_count\": " + std::to_string(count) +
         ", \n    \"members\": [\n" + members + "    ]\n  }\n}\n";
}

}  // namespace brontal::test

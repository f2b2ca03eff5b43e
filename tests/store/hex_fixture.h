#pragma once
// Reads the annotated hex fixtures of tests/fixtures (*.hex): each line is
// "offset: bytes  # comment", a byte "xx*N" repeats it N times. The offsets
// are checked, so a fixture that skips or repeats a byte fails loudly.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>

#include "tests/support/temp_work_dir.h"

namespace brontal::test {

inline std::string ReadHexFixture(std::string_view name) {
  std::istringstream in(ReadBytes(FixturePath(name)));
  std::string out;
  std::string line;
  while (std::getline(in, line)) {
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const size_t offset = std::stoul(line.substr(0, colon));
    if (offset != out.size()) {
      ADD_FAILURE() << name << ": line at offset " << offset << " follows " << out.size() << " bytes";
      return {};
    }
    std::istringstream bytes(line.substr(colon + 1));
    std::string token;
    while (bytes >> token) {
      const size_t star = token.find('*');
      const int value = std::stoi(token.substr(0, star), nullptr, 16);
      const size_t count = star == std::string::npos ? 1 : std::stoul(token.substr(star + 1));
      out.append(count, static_cast<char>(value));
    }
  }
  return out;
}

template <size_t N>
std::string AsString(const std::array<std::uint8_t, N>& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), N);
}

inline const std::uint8_t* AsBytes(const std::string& text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

}  // namespace brontal::test

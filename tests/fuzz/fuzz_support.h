#pragma once
// What every fuzz target shares: a scratch working folder (the readers work
// on files under the current directory), whole-file writes, and the check of
// a reader's promise, which aborts so that libFuzzer keeps the input.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace brontal::fuzz {

// Once per process: a fresh folder under the temporary directory, made the
// working folder, with the folders the program makes at start.
inline void EnterScratchFolder() {
  static const bool done = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "brontal-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    std::filesystem::current_path(pattern);
    std::filesystem::create_directories("players");
    std::filesystem::create_directories("klans");
    return true;
  }();
  (void)done;
}

inline void WriteFile(const std::string& relative, std::string_view bytes) {
  std::ofstream out(relative, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

inline std::string_view AsText(const std::uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

[[noreturn]] inline void Broken(const char* promise) {
  std::fprintf(stderr, "promise broken: %s\n", promise);
  std::abort();
}
#define BRONTAL_PROMISE(condition)                         \
  do {                                                     \
    if (!(condition)) ::brontal::fuzz::Broken(#condition); \
  } while (0)

inline bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The value of a decimal text (leading zeros allowed) when it fits a signed
// 32-bit integer.
inline std::optional<std::int64_t> Int32Value(std::string_view text) {
  if (!AllDigits(text)) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    value = value * 10 + (c - '0');
    if (value > 2147483647) return std::nullopt;
  }
  return value;
}

}  // namespace brontal::fuzz

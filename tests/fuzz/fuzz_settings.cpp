// The settings file. Promise: any file reads as seven texts without line-break
// bytes, never empty; and what the settings window writes reads back equal
// (an empty line as "0").
#include <array>

#include "store/settings.h"
#include "tests/fuzz/fuzz_support.h"

using namespace brontal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  fuzz::EnterScratchFolder();
  const std::string_view input = fuzz::AsText(data, size);
  fuzz::WriteFile("setting.stg", input);
  for (int line = 0; line <= 8; ++line) {
    const std::string value = ReadSetting(line);
    BRONTAL_PROMISE(!value.empty());
    BRONTAL_PROMISE(value.find_first_of(std::string_view("\r\n\x1A", 3)) == std::string::npos);
  }
  // The input's pieces between bytes the window never writes in a line.
  std::array<std::string, 7> lines;
  size_t at = 0;
  for (std::string& line : lines) {
    while (at < input.size() && input[at] != '\r' && input[at] != '\n' && input[at] != '\x1A') line += input[at++];
    ++at;
  }
  WriteAllSettings(lines);
  for (int i = 1; i <= 7; ++i) {
    const std::string& written = lines[static_cast<size_t>(i - 1)];
    BRONTAL_PROMISE(ReadSetting(i) == (written.empty() ? std::string("0") : written));
  }
  return 0;
}

#pragma once
// `--version` for every executable of the package: "NAME VERSION" on stdout.
#include <cstdio>
#include <cstring>

#include "platform/build_config.h"

namespace brontal {

// True (after printing) when the only argument is --version.
inline bool PrintVersionIfAsked(int argc, char** argv, const char* program) {
  if (argc != 2 || std::strcmp(argv[1], "--version") != 0) return false;
  std::printf("%s %s\n", program, BRONTAL_VERSION);
  return true;
}

}  // namespace brontal

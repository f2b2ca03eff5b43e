/*
 * Fixes the server executable's path at compile time by joining string literals.
 */
#include "support/statserver_process.h"

namespace brontal::test {

std::string StatServerPath() { return BRONTAL_BINARY_DIR "/statserver/brontal-statserver"; }

}  // namespace brontal::test

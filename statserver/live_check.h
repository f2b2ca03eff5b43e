#pragma once
// brontal-statserver --live REALM --check: each API method the gateway uses
// called once, its reply read as the gateway reads it, one line per method.
#include <ostream>

#include "statserver/live_options.h"

namespace brontal::statserver {

// 0 when every method answered in the shape the gateway needs, else 1. The
// lines never hold the application id.
int RunLiveCheck(const LiveOptions& options, std::ostream& out);

}  // namespace brontal::statserver

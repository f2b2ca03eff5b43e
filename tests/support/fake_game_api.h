#pragma once
// Moved to support/ (shared with the benchmarks); kept so that older includes still build.
#include "support/fake_game_api.h"

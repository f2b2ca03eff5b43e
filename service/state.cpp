/*
 * Holds the single ProgramState, created on first use, and the period references into it.
 */
#include "service/state.h"

namespace brontal {

ProgramState& State() {
  static ProgramState state;
  return state;
}

TStatRecord& PeriodStart = State().periodStart;
TStatRecord& PeriodEnd = State().periodEnd;

}  // namespace brontal

/*
 * Keeps one process-wide hook pointer and calls it when it is set.
 */
#include "shared/PumpMessage.h"

namespace bm {
namespace {
PumpMessageHook currentHook = nullptr;
} // namespace

void PumpMessage() {
  if (currentHook)
    currentHook();
}

void SetPumpMessageHook(PumpMessageHook hook) { currentHook = hook; }

} // namespace bm

// PumpMessage: lets a long run hand control to the window so it stays
// responsive. Without a window it does nothing.
#pragma once

namespace bm {

using PumpMessageHook = void (*)();

// Calls the installed hook, if any.
void PumpMessage();
// Installs the hook (null removes it); the window installs its own.
void SetPumpMessageHook(PumpMessageHook hook);

} // namespace bm

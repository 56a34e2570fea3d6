// The screens layer's own module-level state, back to its start for the
// fresh game state (every test fixture starts from it).
#pragma once

namespace kw {

void ResetScreensState();

}  // namespace kw

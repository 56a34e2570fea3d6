// The per-flip hook: runs once for every presented picture, inside
// PresentScreen, before the picture is shown.
#pragma once

namespace kw {

// How long the suspended wait sleeps between two looks at the window.
constexpr int SUSPEND_POLL_MS = 10;
constexpr int KEY_F2 = 113;

// Close request, suspension, gamepad fallback, centring offsets, both
// controllers and the music player, in this order.
void AppHook();

}  // namespace kw

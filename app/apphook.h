// The per-flip hook: runs once for every presented picture, inside
// PresentScreen, before the picture is shown.
#pragma once

#include <functional>

namespace kw {

// How long the suspended wait sleeps between two looks at the window.
constexpr int SUSPEND_POLL_MS = 10;
constexpr int KEY_F2 = 113;

// The wait while the application is suspended: sounds stop, the music
// pauses, keyboard and joysticks are flushed, then it polls until the focus
// comes back (or a close request ends the program). `between_polls`, when
// given, runs after every look (tests).
void SuspendedWait(const std::function<void()>& between_polls = nullptr);

// Close request, suspension, gamepad fallback, centring offsets, both
// controllers and the music player, in this order.
void AppHook();

}  // namespace kw

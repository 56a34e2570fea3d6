// Connections between the platform's own units (not for game code).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace plat::internal {

// The clock runs virtual (fixed steps per presented frame) on the null back end.
void UseVirtualClock(bool on);
void AdvanceVirtualClock(std::int64_t ms);

// Message boxes go to the back end.
struct MessageBoxHandlers {
    std::function<void(const std::string&, bool)> notify;
    std::function<bool(const std::string&)> confirm;
};
void SetMessageBoxHandlers(MessageBoxHandlers handlers);

}  // namespace plat::internal

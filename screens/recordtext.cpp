/*
 * Turns numbers and worlds into short display strings and clamps totals, with no state but the
 * shared world names.
 */
#include "screens/recordtext.h"

#include <climits>
#include <cstdio>

#include "core/progress.h"

namespace kw {

void FormatRightAligned8(std::int64_t value, std::string& out) {
    char digits[32];
    const int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
    out.assign(8, ' ');
    const int keep = n < 8 ? n : 8;
    // The tail of the digits goes against the right edge: 123 fills places 5 to 7, while
    // 1234567890 starts at digit 2 and gives 34567890.
    for (int i = 0; i < keep; ++i) out[std::size_t(8 - keep + i)] = digits[n - keep + i];
}

std::string RightAligned8(std::int64_t value) {
    std::string out;
    FormatRightAligned8(value, out);
    return out;
}

std::string RightAlignedGain(std::int64_t value) {
    const std::string text = "        +" + std::to_string(value);
    // The eight blanks keep the subtraction from wrapping; 250 gives four blanks and +250.
    return text.substr(text.size() - 8);
}

int SaturatedTotal(std::int64_t total) {
    if (total > INT_MAX) return INT_MAX;
    if (total < INT_MIN) return INT_MIN;
    return int(total);
}

std::string WorldCompleteHeading(int world) {
    if (world == BOSS_WORLD) return "WORLD " + std::to_string(world) + " - " + world_names[BOSS_WORLD - 1];
    // Guards the index into world_names below.
    if (!IsWorld(world)) return "WORLD " + std::to_string(world);
    return "WORLD " + std::to_string(world) + " - " + world_names[world - 1] + " WORLD";
}

}  // namespace kw

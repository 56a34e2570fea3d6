#include "play/records.h"

#include <cstdint>

#include "core/frames.h"
#include "core/progress.h"

namespace kw {

int RetryScore() {
    // 5 * ceil(3 * start / 20) in 64 bits: the largest score would overflow
    // the multiplication in 32.
    const std::int64_t start = start_score;
    const std::int64_t q = 3 * start;
    std::int64_t steps = q / 20;
    if (q % 20 > 0) ++steps;
    const std::int64_t result = 5 * steps;
    return result < 100 ? 100 : int(result);
}

int CountBeatenRecords() {
    if (worlds_cleared >= WORLD_COUNT) return 0;
    int count = 0;
    // The worlds cleared and the one after them; a negative count reads the
    // first world only.
    const int last = worlds_cleared < 0 ? 0 : worlds_cleared;
    for (int i = 0; i <= last; ++i) {
        if (best_scores[i] > default_best_scores[i]) ++count;
        if (best_totals[i] > default_best_totals[i]) ++count;
    }
    return count;
}

int ComputeRetries() {
    const int c = CountBeatenRecords();
    const int w = current_world;
    if (w < 1) {
        // Not a world of the game (the demo, a test): the full three.
        retries = 3;
        return 0;
    }
    // trunc(3 (c - w + 2) / w) in integers: division in C++ truncates toward
    // zero, exactly as the real quotient does.
    int r = 3 * (c - w + 2) / w;
    if (r > 3) r = 3;
    if (r < 1) r = 1;
    retries = r;
    return 0;
}

int CheckScoreMaster() {
    if (worlds_cleared != WORLD_COUNT) return 0;
    for (int i = 0; i < WORLD_COUNT; ++i)
        if (best_scores[i] <= default_best_scores[i] || best_totals[i] <= default_best_totals[i]) return 0;
    worlds_cleared = SCORE_MASTER;
    return_frame = frame_number;
    frame_number = FRAME_CONGRATS;
    return 1;
}

}  // namespace kw

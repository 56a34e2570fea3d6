/*
 * One left-to-right pass over the text with a single index, in which each stage consumes its
 * characters before the next looks; the sum is built in 64 bits and clamped last.
 */
#include "core/textint.h"

#include <cstdint>
#include <limits>

namespace kw {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // 99 exceeds any base used here, so a non-digit ends the number just as a digit too large for
    // the base does: "%12" gives 1.
    return 99;
}

}  // namespace

int TextToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i < text.size() && text[i] == '%') {
        base = 2;
        ++i;
    }
    // The magnitude is kept just past the 32-bit range so that it saturates
    // instead of wrapping.
    constexpr std::int64_t kCap = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        int d = DigitValue(text[i]);
        if (d >= base) break;
        magnitude = magnitude * base + d;
        // Capping at each digit keeps the next multiplication within 64 bits, however long the
        // text. The cap, 2147483648, negates to exactly the 32-bit minimum, while a positive one
        // is lowered to 2147483647 below.
        if (magnitude > kCap) magnitude = kCap;
    }
    std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) value = std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) value = std::numeric_limits<std::int32_t>::min();
    return int(value);
}

}  // namespace kw

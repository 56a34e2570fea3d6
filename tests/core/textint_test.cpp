/*
 * Runs one table of strings through kw::TextToInt and compares each result with a fixed int,
 * printing the failing string in quotes so that blanks show.
 */
#include <gtest/gtest.h>

#include "core/textint.h"

namespace {

// Reading stops at the first character that does not fit, so "%102" gives 2. Values beyond int end
// at its nearest limit.
TEST(TextToInt, ReadsBlanksSignDigitsAndPrefixes) {
    struct {
        const char* text;
        int value;
    } cases[] = {
        {"38", 38},          {" 38 ", 38},       {"\t\n 7", 7},          {"-12", -12},        {"+12", 12},
        {"12abc", 12},       {"abc", 0},         {"", 0},                {"   ", 0},          {"-", 0},
        {"- 5", 0},          {"$ff", 255},       {"$FF", 255},           {"-$10", -16},       {"$", 0},
        {"$fg", 15},         {"%101", 5},        {"%102", 2},            {"%", 0},            {"007", 7},
        {"1.9", 1},          {"2147483647", 2147483647},                 {"-2147483648", -2147483647 - 1},
        {"2147483648", 2147483647},              {"99999999999999999999", 2147483647},
        {"-99999999999999999999", -2147483647 - 1},                      {"$FFFFFFFFFF", 2147483647},
    };
    for (const auto& c : cases) EXPECT_EQ(kw::TextToInt(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace

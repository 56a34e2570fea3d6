// The runner's input scripts ("COUNT BUTTONS" lines).
#include <gtest/gtest.h>

#include "platform/display.h"

namespace {

using plat::ParseInputScript;
// Feeds short texts to the script parser and checks the bytes it returns, one for each frame, or
// the message it leaves on failure. Each button is a bit in that byte, so buttons held together
// are combined with OR and 0 means that nothing is held. Success replaces the caller's list, while
// failure leaves it as it was.
constexpr std::uint8_t U = plat::ScriptUp, D = plat::ScriptDown, L = plat::ScriptLeft, R = plat::ScriptRight,
                       J = plat::ScriptJump, S = plat::ScriptStart, E = plat::ScriptEscape;

TEST(InputScript, LinesGiveRunsOfFramesInOrder) {
    std::vector<std::uint8_t> out;
    std::string error;
    // The order of the letters does not matter: "RJ" and "JR" give the same byte.
    ASSERT_TRUE(ParseInputScript("2 R\n1 RJ\n3 -\n1 UDLRJSE\n1 JR\n", out, &error)) << error;
    const std::uint8_t all = U | D | L | R | J | S | E;
    EXPECT_EQ(out, (std::vector<std::uint8_t>{R, R, R | J, 0, 0, 0, all, R | J}));
}

TEST(InputScript, CommentsBlankLinesAndSpacingAreIgnored) {
    std::vector<std::uint8_t> out;
    std::string error;
    // Covers a tab between the fields, a carriage return at the line end, a comment directly after
    // the button and a last line without a newline. A count of 0 is valid and adds no frame.
    const char* text =
        "# walk right, then jump\n"
        "\n"
        "   \t\n"
        "  2\tR   # two frames\r\n"
        "0 J\n"
        "1 S#start\n"
        "# the end";
    ASSERT_TRUE(ParseInputScript(text, out, &error)) << error;
    EXPECT_EQ(out, (std::vector<std::uint8_t>{R, R, S}));
}

TEST(InputScript, AnEmptyScriptHoldsNothing) {
    // Filled beforehand to show that a parse replaces the list and does not append to it.
    std::vector<std::uint8_t> out{1, 2, 3};
    ASSERT_TRUE(ParseInputScript("", out, nullptr));
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(ParseInputScript("# nothing\n\n", out, nullptr));
    EXPECT_TRUE(out.empty());
}

TEST(InputScript, ABadLineIsNamedByItsNumberAndLosesNothing) {
    struct Case {
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"1 R\n2 X\n", "line 2:"},             // unknown button
        {"1 r\n", "line 1:"},                  // lower case
        {"# c\n\n-1 R\n", "line 3:"},          // negative count
        {"1 R\nJ 3\n", "line 2:"},             // the fields swapped
        {"1 R\n1 R\n1 R\n5\n", "line 4:"},      // no buttons
        {"1 R J\n", "line 1:"},                // three fields
        {"1 J-\n", "line 1:"},                 // "-" with letters
        {"1.5 R\n", "line 1:"},                // not a whole number
        {"+2 R\n", "line 1:"},
        {"99999999999999999999999 R\n", "line 1:"},  // absurdly long
        {"6000000 R\n6000000 R\n", "line 2:"},       // too long in total
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out{7, 7};
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, out, &error)) << c.text;
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the message begins with the line number.
        EXPECT_EQ(error.rfind(c.line, 0), 0u) << c.text << " gave: " << error;
        EXPECT_EQ(out, (std::vector<std::uint8_t>{7, 7})) << "a failed parse leaves the old script";
        EXPECT_FALSE(ParseInputScript(c.text, out, nullptr)) << "no message wanted";
    }
}

TEST(InputScript, MessagesSayWhatIsWrong) {
    std::vector<std::uint8_t> out;
    std::string error;
    ASSERT_FALSE(ParseInputScript("3 RQ\n", out, &error));
    // A bad button is quoted as a single character, and a bad count below as the whole field.
    EXPECT_NE(error.find("'Q'"), std::string::npos) << error;
    ASSERT_FALSE(ParseInputScript("x R\n", out, &error));
    EXPECT_NE(error.find("\"x\""), std::string::npos) << error;
}

}  // namespace

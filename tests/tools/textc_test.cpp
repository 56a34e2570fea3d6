// The message text compiler: the texts as they stand in the source, the
// faults it refuses with their place, and the game's own texts.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "play/messagetexts.h"
#include "tools/common/source_error.h"
#include "tools/textc/textc.h"

namespace {

using kwtools::textc::Parse;

TEST(TextCompiler, KeepsEveryLineAsItStands) {
    const auto texts = Parse("t.txt",
                             "# a comment\n"
                             "== hint 1-6\n"
                             "|\n"
                             "|       NO POINTERS.\n"
                             "|\n"
                             "|   :)  \n"
                             "|\n"
                             "\n\n"
                             "== secret 15\r\n"
                             "|GOOD LUCK!\r\n");
    ASSERT_EQ(texts.hints.size(), 1u);
    // A hint's key is its world times 100 plus its level, so 1-6 becomes 1 * 100 + 6 = 106; a
    // secret's key is the bare world number.
    EXPECT_EQ(texts.hints[0].key, 106);
    // Only the leading bar goes: a lone bar is an empty line, blanks around the words stay, and
    // the empty lines without a bar after the text add nothing.
    EXPECT_EQ(texts.hints[0].lines, (std::vector<std::string>{"", "       NO POINTERS.", "", "   :)  ", ""}));
    ASSERT_EQ(texts.secrets.size(), 1u);
    EXPECT_EQ(texts.secrets[0].key, 15);
    EXPECT_EQ(texts.secrets[0].lines, std::vector<std::string>{"GOOD LUCK!"});
}

TEST(TextCompiler, RefusesFaultsNamingTheLine) {
    struct Case {
        const char* source;
        const char* where;
        const char* says;
    } cases[] = {
        {"|STRAY\n== hint 1-1\n|A\n", "t.txt:1", "before the first"},
        {"== hint 1-1\nNO BAR\n", "t.txt:2", "starts with \"|\""},
        {"== hint 16-1\n|A\n", "t.txt:1", "WORLD-LEVEL"},
        {"== hint 1-11\n|A\n", "t.txt:1", "WORLD-LEVEL"},
        {"== secret 0\n|A\n", "t.txt:1", "names its world"},
        {"== note 1\n|A\n", "t.txt:1", "starts with"},
        {"== hint 2-2\n|A\n== hint 2-2\n|B\n", "t.txt:3", "twice"},
        {"== hint 1-1\n|A LINE OF THIRTY-SEVEN CHARACTERS....\n", "t.txt:2", "37 characters"},
        {"== hint 1-1\n|lower case\n", "t.txt:2", "upper case"},
        {"== hint 1-1\n|1\n|2\n|3\n|4\n|5\n|6\n|7\n|8\n", "t.txt:9", "7 lines"},
        {"== hint 1-1\n\n\n== hint 1-2\n|A\n", "t.txt:1", "no lines"},
    };
    for (const Case& c : cases) {
        try {
            Parse("t.txt", c.source);
            // Reached only when Parse returns. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << "accepted: " << c.source;
        } catch (const kwtools::SourceError& e) {
            const std::string what = e.what();
            // Searching backwards from position 0 can match only at the very start, and the added
            // colon keeps t.txt:1 from matching t.txt:12.
            EXPECT_EQ(what.rfind(std::string(c.where) + ":", 0), 0u) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

TEST(TextCompiler, TheSourceQuotesWhatNeedsIt) {
    kwtools::textc::Texts texts;
    texts.hints.push_back({502, {"SEE THE \"?\" BLOCKS\\"}});
    const std::string cpp = kwtools::textc::CppSource(texts, "x.txt");
    // The raw string shows the generated code itself: each quote gains a backslash and a backslash
    // is doubled.
    EXPECT_NE(cpp.find(R"({502, {"SEE THE \"?\" BLOCKS\\"}})"), std::string::npos) << cpp;
}

TEST(TextCompiler, TheGameShowsTheTextsOfItsSource) {
    std::ifstream in(std::string(KW_SOURCE_DIR) + "/assets/texts/messages.txt");
    std::stringstream text;
    text << in.rdbuf();
    const auto texts = Parse("messages.txt", text.str());
    // The sizes are asserted before the loop, which reads the built-in table by the parsed index
    // and needs both in the same order.
    ASSERT_EQ(kw::HintTexts().size(), texts.hints.size());
    ASSERT_EQ(kw::SecretTexts().size(), texts.secrets.size());
    EXPECT_EQ(texts.secrets.size(), 15u) << "every world's secret room has its text";
    for (std::size_t i = 0; i < texts.hints.size(); ++i) {
        EXPECT_EQ(kw::HintTexts()[i].key, texts.hints[i].key);
        EXPECT_EQ(kw::HintTexts()[i].lines, texts.hints[i].lines);
    }
}

}  // namespace

// World records and level select: the rows of the record sheet, the record
// level in cyan, the gains of the level just played blinking beside it, and
// what each choice starts (a single level with its start score, a replay,
// the scene before the final world, the way back to the hub).
#include "screens/levelselect.h"
#include "screens_support.h"

namespace {

using kw::LevelSelectScreen;
using kwtest::KEY_DOWN;
using kwtest::KEY_ESCAPE;
using kwtest::KEY_START;
using kwtest::KEY_UP;

// Fixture for the record sheet. ClearedWorld fills the globals the sheet shows, Open then enters
// the screen and waits for its transition, and Choose drives the cursor to an entry and runs on
// until the screen is done.
class LevelSelect : public kwtest::ScreenTest {
protected:
    std::unique_ptr<LevelSelectScreen> Open() {
        auto s = std::make_unique<LevelSelectScreen>();
        s->Enter();
        RunWhileTransition(*s);
        return s;
    }
    // `w` counts from 1 and the arrays from 0. Level n gets the score 1000 * n, so a score found
    // later tells which level it came from. Worlds cleared is set to 15 so that the final world
    // counts as cleared as well.
    static void ClearedWorld(int w) {
        kw::current_world = w;
        kw::worlds_cleared = 15;
        for (int l = 0; l < 10; ++l) {
            kw::level_scores[w - 1][l] = 1000 * (l + 1);
            kw::level_names[w - 1][l] = "LEVEL NAME " + std::to_string(l + 1);
        }
    }
    // Picks menu entry `entry` from the cursor's place and runs to the end.
    void Choose(LevelSelectScreen& s, int entry) {
        for (int i = 0; i < 24 && s.selection() != entry; ++i) {
            // One press moves the cursor by one entry, towards the target from either side.
            // Pressing again before the repeat delay has passed could lose the move.
            Press(s, s.selection() < entry ? KEY_DOWN : KEY_UP);
            Run(s, 12);  // the cursor's repeat delay
        }
        // A failed ASSERT returns from this helper only; the test that called it goes on.
        ASSERT_EQ(s.selection(), entry);
        Press(s, KEY_START);
        for (int i = 0; i < 200 && !kw::frame_done; ++i) Run(s, 1);
    }
};

// A row is 10 characters of level number, 16 of name, 2 blanks and 8 of score, 36 in all. A name
// of 16 fits whole, while one of 17 keeps its first 14 and ends in two dashes. Level and score are
// set to the right, so level 10 and a score of 5 keep the columns in line.
TEST_F(LevelSelect, RowsAreThirtySixCharactersAndLongNamesAreCut) {
    const struct {
        const char* name;
        const char* row;
    } cases[] = {
        {"SNOW GATE", "LEVEL  1  SNOW GATE         12345678"},
        {"SIXTEEN LETTERS!", "LEVEL  1  SIXTEEN LETTERS!  12345678"},
        {"SEVENTEEN LETTERS", "LEVEL  1  SEVENTEEN LETT--  12345678"},
        {"", "LEVEL  1                    12345678"},
    };
    for (const auto& c : cases) {
        const std::string row = LevelSelectScreen::LevelRow(1, c.name, 12345678);
        EXPECT_EQ(row, c.row) << c.name;
        EXPECT_EQ(row.size(), 36u) << c.name;
    }
    EXPECT_EQ(LevelSelectScreen::LevelRow(10, "X", 5), "LEVEL 10  X                        5");
}

TEST_F(LevelSelect, EachWorldHasItsOwnPanelColours) {
    EXPECT_EQ(LevelSelectScreen::WorldColours(1).fill, 0x306483);
    EXPECT_EQ(LevelSelectScreen::WorldColours(8).fill, 0x340034);
    EXPECT_EQ(LevelSelectScreen::WorldColours(8).tint, 0x441344) << "the one tint lighter than its fill";
    EXPECT_EQ(LevelSelectScreen::WorldColours(15).fill, 0x6D0000);
}

TEST_F(LevelSelect, AfterASingleLevelTheCursorStandsOnItAndItsGainsBlink) {
    ClearedWorld(2);
    kw::current_level = 7;
    kw::level_score_gain = 250;
    kw::best_total_gain = 250;
    auto s = Open();
    // Levels count from 1 and menu entries from 0, so level 7 is entry 6, and its row is at y 160
    // + 24 * 6 = 304.
    EXPECT_EQ(s->selection(), 6);
    auto cyan = [](int r, int g, int b) { return r < 60 && g > 200 && b > 200; };
    int on = 0, off = 0;
    // Frames with and without the gain are counted apart, so the test needs both to occur but does
    // not depend on the rhythm of the blinking.
    for (int i = 0; i < 40; ++i) {
        Run(*s, 1);
        const bool shown = CountShown(472, 160 + 24 * 6, 40, 16, cyan) > 0;
        on += shown;
        off += !shown;
    }
    EXPECT_GT(on, 0) << "+250 beside LEVEL 7";
    EXPECT_GT(off, 0) << "blinking";
    Run(*s, 300);
    EXPECT_EQ(CountShown(472, 160 + 24 * 6, 40, 16, cyan), 0) << "gone from frame 300";
    EXPECT_EQ(CountShown(432, 108, 64, 16, cyan), 0);
}

TEST_F(LevelSelect, TheRecordLevelsRowIsCyanAndNoRecordLevelMarksNone) {
    ClearedWorld(4);
    // World 4 is index 3, but the level stored there counts from 1: 3 marks the third row, at y
    // 160 + 24 * 2 = 208. A stored 0 stands for no record level, so no row may be cyan then.
    kw::best_score_levels[3] = 3;
    auto s = Open();
    Run(*s, 1);
    auto cyan = [](int r, int g, int b) { return r < 60 && g > 200 && b > 200; };
    EXPECT_GT(CountShown(176, 160 + 24 * 2, 280, 16, cyan), 20);
    EXPECT_EQ(CountShown(176, 160 + 24 * 3, 280, 16, cyan), 0);
    // The first screen's effects are dropped before a second one is opened in the same test.
    kw::effect_list.Clear();
    kw::best_score_levels[3] = 0;
    auto t = Open();
    Run(*t, 1);
    for (int l = 0; l < 10; ++l) EXPECT_EQ(CountShown(176, 160 + 24 * l, 280, 16, cyan), 0) << l;
}

// Level 5 starts with the 4000 stored for level 4, and level 10 with the 9000 of level 9. Level 1
// has no level before it and starts with 100. The world's best score, 77777, is only handed on to
// be shown.
TEST_F(LevelSelect, ASingleLevelStartsWithTheBestEndScoreOfTheLevelBefore) {
    const struct {
        int level, score;
    } cases[] = {{1, 100}, {5, 4000}, {10, 9000}};
    for (const auto& c : cases) {
        FreshState();
        ClearedWorld(5);
        kw::best_scores[4] = 77777;
        auto s = Open();
        Choose(*s, c.level - 1);
        EXPECT_EQ(kw::frame_number, kw::FRAME_PLAY_LEVEL) << c.level;
        EXPECT_EQ(kw::current_level, c.level);
        EXPECT_EQ(kw::score, c.score) << c.level;
        EXPECT_EQ(kw::play_mode, kw::PLAY_SINGLE_LEVEL);
        EXPECT_EQ(kw::shown_best_score, 77777);
        kw::effect_list.Clear();
    }
}

// Entry 2 is level 3. Both choices belong to world 15, so only the kind of play decides whether
// the scene comes first.
TEST_F(LevelSelect, TheFinalWorldsReplayGoesThroughItsSceneAndASingleLevelStraightIn) {
    const struct {
        int entry, frame, mode;
    } cases[] = {{LevelSelectScreen::REPLAY_WORLD, kw::FRAME_BOSS_SCENE, kw::PLAY_REPLAY},
                 {2, kw::FRAME_PLAY_LEVEL, kw::PLAY_SINGLE_LEVEL}};
    for (const auto& c : cases) {
        FreshState();
        ClearedWorld(15);
        auto s = Open();
        Choose(*s, c.entry);
        EXPECT_EQ(kw::frame_number, c.frame) << c.entry;
        EXPECT_EQ(kw::play_mode, c.mode) << c.entry;
        kw::effect_list.Clear();
    }
}

TEST_F(LevelSelect, EscapeLeavesForTheHubAndClearsTheGains) {
    ClearedWorld(1);
    kw::best_score_gain = 10;
    kw::level_score_gain = 10;
    kw::current_level = 3;
    auto s = Open();
    Press(*s, KEY_ESCAPE);
    // Escape puts the cursor on the exit entry and leaves by itself, with no confirm needed.
    EXPECT_EQ(s->selection(), LevelSelectScreen::EXIT_WORLD);
    for (int i = 0; i < 200 && !kw::frame_done; ++i) Run(*s, 1);
    EXPECT_EQ(kw::frame_number, kw::FRAME_HUB);
    // The score goes back to the starting 100, and the gains are zeroed so that they do not blink
    // again on a later visit.
    EXPECT_EQ(kw::score, 100);
    EXPECT_EQ(kw::best_score_gain, 0);
    EXPECT_EQ(kw::level_score_gain, 0);
}

}  // namespace

// The classic game's flow in one process: the level reader, the row-by-row
// reveal, the title menu, play, pause, game over, the end box and its best
// score, and the font every text is drawn in.
#include <gtest/gtest.h>

#include <set>

#include "classic/retrolevels.h"
#include "classic_support.h"
#include "support/alloc_counter.h"
#include "platform/raster_font.h"

namespace {

using kwtest::ClassicTest;
using kwtest::FixtureFile;

// A level file registered under a name of its own, for the reader.
std::string RegisterFixture(const std::string& name, const std::vector<unsigned char>& bytes) {
    // The copies live as long as the process, so the pointer given to RegisterAsset stays valid
    // after the caller's vector is gone. When the outer vector grows it moves the inner ones,
    // which keep their buffers, so earlier pointers hold as well.
    static std::vector<std::vector<unsigned char>> keep;
    keep.push_back(bytes);
    plat::RegisterAsset(name, keep.back().data(), keep.back().size());
    return "incbin::" + name;
}

TEST(ClassicLevelFile, CellsReadAsTwoDigitTextsAndTheStartCellIsEmpty) {
    FixtureFile f;
    // Byte b goes to column 1 + b of row 5. Byte 4 is replaced by 0x01 because it marks the start
    // cell, and the level is to have just the one set below.
    for (int b = 0; b <= 0x15; ++b) f.Set(3, 1 + b, 5, static_cast<unsigned char>(b == 4 ? 0x01 : b));
    f.Set(3, 2, 6, 0x20);
    // Removes the start that the fixture puts at column 2, row 22, leaving column 17, row 9 as the
    // only one.
    f.Set(3, 2, 22, 0x00);
    f.Set(3, 17, 9, 0x04);  // the start
    const std::string url = RegisterFixture("classic_fixture_cells.dat", f.bytes);
    const kw::RetroLevelRead read = kw::ReadRetroLevel(url, 3);
    ASSERT_EQ(read.cells.size(), 960u);
    // Cells lie row by row, 40 to a row, so the index is row * 40 + column.
    EXPECT_EQ(read.cells[5 * 40 + 1], "00");
    EXPECT_EQ(read.cells[5 * 40 + 1 + 0x0E], "0E");
    EXPECT_EQ(read.cells[5 * 40 + 1 + 0x15], "15");
    EXPECT_EQ(read.cells[6 * 40 + 2], "00") << "the blank byte is an empty cell";
    EXPECT_EQ(read.cells[9 * 40 + 17], "00");
    EXPECT_EQ(read.start_column, 17);
    EXPECT_EQ(read.start_row, 9);
    EXPECT_EQ(read.cells[0], "03");
    // Level 4 is untouched: its own start.
    EXPECT_EQ(kw::ReadRetroLevel(url, 4).start_row, 22);
}

// Whatever the file does not hold reads as wall "03", and a level whose start is not found reports
// -1 for it. A bad file or level number thus gives a closed field instead of an error.
TEST(ClassicLevelFile, NothingIsReadBeyondTheFilesBytes) {
    FixtureFile f;
    // A file cut short half way through level 1.
    std::vector<unsigned char> cut(f.bytes.begin(), f.bytes.begin() + 960 + 500);
    // Level 1 begins at byte 960, so 500 of its bytes remain: 12 full rows and 20 cells of row 12.
    // Its start would be at 22 * 40 + 2 = 882, past the cut.
    const std::string url = RegisterFixture("classic_fixture_short.dat", cut);
    kw::RetroLevelRead one = kw::ReadRetroLevel(url, 1);
    EXPECT_EQ(one.cells[12 * 40 + 19], "00") << "byte 499 of the level is there";
    EXPECT_EQ(one.cells[12 * 40 + 20], "03") << "byte 500 is past the end of the file";
    EXPECT_EQ(one.start_column, -1) << "the start lay beyond the end";
    // Levels outside 0 to 21 read as walls, never out of bounds.
    const std::string full = RegisterFixture("classic_fixture_full.dat", f.bytes);
    for (int n : {-1, 22, 1000}) {
        const kw::RetroLevelRead r = kw::ReadRetroLevel(full, n);
        EXPECT_EQ(std::set<std::string>(r.cells.begin(), r.cells.end()), std::set<std::string>{"03"}) << n;
        EXPECT_EQ(r.start_column, -1);
    }
    // A file longer than 21,120 bytes: only its first 21,120 count.
    std::vector<unsigned char> longer = f.bytes;
    // This adds a 23rd level full of 0x01. Cell 500 is row 12, column 20, well inside the frame,
    // so a "03" there shows that the extra bytes were ignored.
    longer.resize(longer.size() + 960, 0x01);
    const std::string more = RegisterFixture("classic_fixture_long.dat", longer);
    EXPECT_EQ(kw::ReadRetroLevel(more, 22).cells[500], "03");
    // No file at all.
    EXPECT_EQ(kw::ReadRetroLevel("incbin::no_such_classic.dat", 1).cells[500], "03");
}

TEST(ClassicLevelFile, TheBuiltFilesHoldTwentyTwoFramedLevelsWithOneStartEach) {
    plat::RegisterBuiltInAssets();
    for (const char* name : {"classickw1.dat", "classickw2.dat"}) {
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(plat::ReadWholeFile(std::string("incbin::") + name, bytes)) << name;
        EXPECT_EQ(bytes.size(), 21120u);
        for (int n = 0; n < 22; ++n) {
            int starts = 0;
            for (int k = 0; k < 960; ++k) {
                const unsigned char b = bytes[std::size_t(n * 960 + k)];
                const int c = k % 40, r = k / 40;
                if (r == 0 || r == 23 || c == 0 || c == 39) {
                    EXPECT_EQ(b, 0x03) << name << " level " << n;
                }
                if (b == 0x04) ++starts;
            }
            EXPECT_EQ(starts, 1) << name << " level " << n;
        }
        // 324 is 8 * 40 + 4, thus column 4, row 8 of level 0. The grid has three more rows on top,
        // which makes it grid row 11.
        EXPECT_EQ(bytes[324], 0x04) << name << ": the attract start where the walker begins";
    }
}

class ClassicFlow : public ClassicTest {
protected:
    // Input starts out blocked so that a test can see the reveal release it, and the grid is
    // emptied so that a second game in the same test does not begin on the first one's cells.
    std::unique_ptr<kw::RetroLevels> Make(int version) {
        kw::input_blocked = 1;
        kw::ClearLevelGrid();
        return kw::RetroLevels::Create(version);
    }
    static void Frame(kw::RetroLevels& g) {
        g.Update();
        Present();
    }
    static void Frames(kw::RetroLevels& g, int n) {
        for (int i = 0; i < n; ++i) Frame(g);
    }
    // The game one frame after a key's hit reaches it.
    static void Press(kw::RetroLevels& g, int key) {
        Tap(key);
        g.Update();
    }
};

TEST_F(ClassicFlow, ALevelEntersTheFieldRowByRowEveryFourFramesAndTheWalkerFollows) {
    auto g = Make(1);
    EXPECT_EQ(g->level, -1);
    EXPECT_TRUE(g->RevealPending());
    const kw::RetroLevelRead attract = kw::ReadRetroLevel("incbin::classickw1.dat", 0);
    // Rows arrive in updates 3, 7, 11 and so on: (2 + 1) / 4 is 0, (3 + 1) / 4 is 1, and the 24th
    // row comes in update 95. Until its turn a row holds the empty texts of the cleared grid, not
    // "00".
    for (int count = 1; count <= 96; ++count) {
        g->Update();
        const int rows_in = (count + 1) / 4;  // rows 0..rows_in-1 copied
        for (int r : {0, 11, 23}) {
            const bool in = r < rows_in;
            EXPECT_EQ(kw::level_grid[5][r + 3][0], in ? attract.cells[std::size_t(r * 40 + 5)] : std::string())
                << "count " << count << " row " << r;
        }
        EXPECT_FALSE(g->demo_player) << "count " << count;
    }
    EXPECT_TRUE(g->RevealPending()) << "the reveal ends in its 97th frame";
    g->Update();
    EXPECT_FALSE(g->RevealPending());
    ASSERT_TRUE(g->demo_player);
    EXPECT_EQ(g->demo_player->pathway.size(), 99u);
    EXPECT_EQ(kw::input_blocked, 0);
    EXPECT_EQ(kw::level_grid[4][11][0], "00") << "the start cell is empty";
    EXPECT_TRUE(kw::level_grid[4][0][0].empty()) << "rows 0 to 2 of the grid stay empty";
}

// During a reveal, level is one less than the level coming in: 0 here, and -1 for the attract
// level. It moves up when the reveal ends, in the same frame that creates the hero.
TEST_F(ClassicFlow, StartGameRevealsLevelOneWithAHundredPointsAndTheHeroOnItsStart) {
    auto g = Make(2);
    Frames(*g, 97);
    kw::score = 0;
    Press(*g, kwtest::KEY_JUMP);
    EXPECT_FALSE(g->demo_player);
    EXPECT_EQ(g->level, 0);
    EXPECT_EQ(kw::score, 100);
    // The update that took the key press is not part of the reveal, so the hero appears in the
    // 97th frame after it.
    Frames(*g, 96);
    EXPECT_FALSE(g->kipwren);
    Frame(*g);
    ASSERT_TRUE(g->kipwren);
    EXPECT_EQ(g->level, 1);
    const kw::RetroLevelRead one = kw::ReadRetroLevel("incbin::classickw2.dat", 1);
    EXPECT_EQ(g->kipwren->x, 16 * one.start_column);
    // The start row counts from the top of the level, and the hero's y from the top of the screen,
    // three rows higher.
    EXPECT_EQ(g->kipwren->y, 16 * (one.start_row + 3));
    EXPECT_EQ(g->name_list[0], " Warm-Up!!");
    EXPECT_EQ(g->name_list[0].size(), 10u);
}

// Level -2 runs the reveal with empty rows, so leaving takes as long as entering a level.
// frame_done is set only in the 97th frame, after the wipe is complete.
TEST_F(ClassicFlow, EscapeOnTheTitleWipesTheFieldAndEndsTheGame) {
    auto g = Make(1);
    Frames(*g, 97);
    Press(*g, kwtest::KEY_ESCAPE);
    EXPECT_EQ(g->level, -2);
    EXPECT_EQ(g->mainmenu_c.selection(), 2);
    EXPECT_EQ(kw::music->fading, kw::BGM::FADEOUT);
    Frames(*g, 96);
    EXPECT_EQ(kw::frame_done, 0);
    // Grid row 26 is the level's bottom wall and the last row to be replaced, so an empty text
    // there means that the whole wipe has passed.
    EXPECT_TRUE(kw::level_grid[10][26][0].empty()) << "the field wiped to its last row";
    Frame(*g);
    EXPECT_EQ(kw::frame_done, 1);
}

TEST_F(ClassicFlow, TheInstructionsOpenTurnTheirPageAndClose) {
    auto g = Make(1);
    Frames(*g, 97);
    Tap(kwtest::KEY_DOWN);
    Frame(*g);
    EXPECT_EQ(g->mainmenu_c.selection(), 1);
    Press(*g, kwtest::KEY_JUMP);
    ASSERT_TRUE(g->instruction_table);
    // The same key turns the page, but is ignored until the box is fully open.
    Press(*g, kwtest::KEY_JUMP);
    EXPECT_EQ(g->instruct_index, 0) << "too early: the box is still opening";
    Frames(*g, 16);
    Press(*g, kwtest::KEY_JUMP);
    EXPECT_EQ(g->instruct_index, 1);
    Present();
    Present();
    Press(*g, kwtest::KEY_ESCAPE);
    ASSERT_TRUE(g->instruction_table);
    EXPECT_EQ(g->instruction_table->close, 1);
    // Seventeen frames are enough to close even a box of 272 pixels at 16 a frame.
    Frames(*g, 17);
    EXPECT_FALSE(g->instruction_table);
    // The walker was kept behind the box, so the title goes on without a new reveal.
    EXPECT_TRUE(g->demo_player) << "back to the title";
}

TEST_F(ClassicFlow, PauseStopsTheHeroAndEndGameGoesBackToTheAttractLevel) {
    auto g = Make(1);
    Frames(*g, 97);
    Press(*g, kwtest::KEY_JUMP);
    // 97 frames for the reveal and one of play, so that the hero exists and has been updated
    // before the pause.
    Frames(*g, 98);
    ASSERT_TRUE(g->kipwren);
    Press(*g, kwtest::KEY_START);
    ASSERT_TRUE(g->pause_table);
    EXPECT_EQ(kw::music->pause, 1);
    plat::input_feed::KeyPress(kwtest::KEY_RIGHT);
    // The key is already held but no frame has run since, so this is the position the pause must
    // keep.
    const int x = g->kipwren->x;
    Frames(*g, 10);
    EXPECT_EQ(g->kipwren->x, x) << "nothing moves while paused";
    plat::input_feed::KeyRelease(kwtest::KEY_RIGHT);
    Frames(*g, 3);
    // Escape does not resume the game: it picks the second entry, End Game, and the change of
    // level follows once the box has closed.
    Press(*g, kwtest::KEY_ESCAPE);
    EXPECT_EQ(g->pausemenu_c.selection(), 1);
    Frames(*g, 4);
    EXPECT_FALSE(g->pause_table);
    EXPECT_FALSE(g->kipwren);
    EXPECT_EQ(g->level, -1);
    EXPECT_TRUE(g->RevealPending()) << "the attract level comes back";
    EXPECT_EQ(g->pausemenu_c.selection(), 0) << "the cursor is back on Continue Game";
}

TEST_F(ClassicFlow, AtNoPointsTheGameIsOverAndItsBoxLeadsBackToTheTitle) {
    auto g = Make(1);
    Frames(*g, 97);
    Press(*g, kwtest::KEY_JUMP);
    Frames(*g, 98);
    ASSERT_TRUE(g->kipwren);
    // The game tests the score in its next update, which removes the hero and opens the box at
    // once.
    kw::score = 0;
    Frame(*g);
    EXPECT_FALSE(g->kipwren);
    ASSERT_TRUE(g->gameover_table);
    // The box has to finish opening before the key can close it.
    Frames(*g, 6);
    Press(*g, kwtest::KEY_JUMP);
    Frames(*g, 6);
    EXPECT_FALSE(g->gameover_table);
    EXPECT_EQ(g->level, -1);
    EXPECT_TRUE(g->RevealPending());
    EXPECT_EQ(kw::best_scores[15], 200000) << "a lost game records nothing";
}

// Only a score strictly above the old best replaces it: 200000 against 200000 changes nothing,
// 200001 does. progress_saved drops to 0 with a new best alone, marking that there is something to
// save.
TEST_F(ClassicFlow, TheEndBoxKeepsAScoreAboveTheBestAndOnlyThen) {
    struct Case {
        int score;
        int best_after;
        int saved_after;
    };
    for (const Case& c : {Case{200000, 200000, 1}, Case{200001, 200001, 0}, Case{150000, 200000, 1}}) {
        SCOPED_TRACE(c.score);
        kw::best_scores[15] = 200000;
        kw::progress_saved = 1;
        auto g = Make(1);
        Frames(*g, 97);
        g->gamefinished = 1;
        // A count of 120 puts the ending past its stars, so its box opens in the next frame.
        g->ending_counter = 120;
        g->kipwren = kw::RetroPlayer::Create(64, 64);
        kw::score = c.score;
        Frame(*g);
        ASSERT_TRUE(g->end_table);
        Frames(*g, 7);
        Press(*g, kwtest::KEY_JUMP);
        Frames(*g, 7);
        EXPECT_FALSE(g->end_table);
        EXPECT_EQ(kw::best_scores[15], c.best_after);
        EXPECT_EQ(kw::progress_saved, c.saved_after);
        EXPECT_FALSE(g->kipwren);
        EXPECT_EQ(g->level, -1);
        Frames(*g, 97);
        // gamefinished and the stars outlast the box; both are reset by the time the attract level
        // has been revealed again.
        EXPECT_EQ(g->gamefinished, 0) << "the attract level ends the ending";
        EXPECT_TRUE(kw::RetroParticles::Particles().empty());
    }
}

TEST_F(ClassicFlow, TheEndingStrewsSixtyBatchesOfStarsBeforeItsBoxOpens) {
    auto g = Make(2);
    Frames(*g, 97);
    // The star list is shared by all games in the process, so leftovers would upset the count.
    kw::RetroParticles::Clear();
    g->level = 20;
    g->gamefinished = 1;
    g->kipwren = kw::RetroPlayer::Create(64, 64);
    // Sixty batches of six stars in 120 frames come to one batch every two frames on average; the
    // 121st frame opens the box.
    Frames(*g, 120);
    EXPECT_EQ(kw::RetroParticles::Particles().size(), 360u);
    EXPECT_FALSE(g->end_table);
    Frame(*g);
    EXPECT_TRUE(g->end_table);
}

TEST_F(ClassicFlow, AFrameOfTheTitleOrOfPlayAllocatesNothing) {
    auto g = Make(1);
    Frames(*g, 120);  // the reveal, and every text of the title once
    long before = kwtest::AllocationsOnThisThread();
    // Calls Update alone, without Present, so that only the game's own work is counted. The frames
    // before it let caches and buffers fill.
    for (int i = 0; i < 60; ++i) g->Update();
    EXPECT_EQ(kwtest::AllocationsOnThisThread() - before, 0) << "the title with its walker";
    Press(*g, kwtest::KEY_JUMP);
    Frames(*g, 120);
    ASSERT_TRUE(g->kipwren);
    plat::input_feed::KeyPress(kwtest::KEY_RIGHT);
    // Two frames with the key held take the start of the walk out of the measurement.
    Frames(*g, 2);
    before = kwtest::AllocationsOnThisThread();
    for (int i = 0; i < 60; ++i) g->Update();
    EXPECT_EQ(kwtest::AllocationsOnThisThread() - before, 0) << "a level being played";
    plat::input_feed::KeyRelease(kwtest::KEY_RIGHT);
}

TEST(ClassicTexts, TheClassicFontDrawsEveryTextOfTheGameSixteenPixelsAChar) {
    plat::RegisterBuiltInAssets();
    plat::Font font = plat::LoadImageFont("incbin::pcsenior.ttf", 16, plat::SMOOTHFONT);
    ASSERT_TRUE(font);
    for (int version : {1, 2}) {
        for (const std::string& text : kw::RetroTexts(version)) {
            for (char ch : text) {
                // The cast through unsigned char keeps a character above 127 from turning negative
                // and becoming a huge code point. Index 0 is the font's missing glyph, which only
                // the space is allowed to have.
                const plat::Glyph& g = plat::FontGlyph(*font, char32_t(static_cast<unsigned char>(ch)));
                EXPECT_TRUE(ch == ' ' || g.index != 0) << "no glyph for '" << ch << "' in \"" << text << "\"";
                EXPECT_EQ(g.advance, 16) << "'" << ch << "'";
            }
        }
    }
    // Upper and lower case and the signs of the level names are all there.
    std::set<char> seen;
    for (int version : {1, 2})
        for (const std::string& t : kw::RetroTexts(version)) seen.insert(t.begin(), t.end());
    // Makes sure that the loop above really met these signs; a text list without them would pass
    // it unnoticed.
    for (char ch : std::string("aY$,.!?&-()+/:'"))
        EXPECT_TRUE(seen.count(ch)) << "the texts use '" << ch << "'";
}

TEST(ClassicTexts, LevelNamesAreTheOnesOfTheLevelSources) {
    for (int version : {1, 2}) {
        const std::string source =
            kwtest::ReadText(std::string(KW_SOURCE_DIR) + "/assets/classic/classic" + std::to_string(version) + ".txt");
        const auto& names = kw::RetroLevelNames(version);
        // Names start at level 1, so level n is entry n - 1; the attract level 0 has none.
        for (int n = 1; n <= 21; ++n) {
            const std::string line = "level " + std::to_string(n) + " \"" + names[std::size_t(n - 1)] + "\"";
            // The added line break demands that the line ends right after the closing quote, so a
            // longer line does not match.
            EXPECT_NE(source.find(line + "\n"), std::string::npos) << "version " << version << ": " << line;
            EXPECT_LE(names[std::size_t(n - 1)].size(), 15u);
        }
    }
}

}  // namespace

// The pause menu: its entries in each play mode, the grey RETRY of a world
// run without retries, the retry panel and the choices.
#include <functional>

#include "play/pause.h"
#include "play/playlevel_support.h"

namespace {

using kwtest::PlayTest;

// Play mode, level, retries and start score are globals, so a test sets them first and then calls
// Open; menu and state belong to the fixture.
class Pause : public PlayTest {
protected:
    // Some tests call this again at the top of each loop pass, to drop the pending action and the
    // paused flag left by the pass before.
    void SetUp() override {
        PlayTest::SetUp();
        state = kw::LevelPlayState{};
        state.paused = 1;
        if (kw::music) kw::music->pause = 1;
    }
    void Open() { kw::MakePauseMenu(menu); }
    // One frame of the menu with the key pressed (0: none).
    void Frame(int key = 0) {
        // The key is down for one Present and one menu frame and is released before the idle
        // frames, so one call counts as one press.
        if (key) plat::input_feed::KeyPress(key);
        Present();
        kw::PauseMenuFrame(menu, state);
        if (key) plat::input_feed::KeyRelease(key);
        // Let the cursor's repeat delay pass.
        for (int i = 0; i < 14; ++i) {
            Present();
            kw::PauseMenuFrame(menu, state);
        }
    }
    // Masks off the top byte, so opaque black counts as empty; the screen must be filled with
    // black beforehand. The right and bottom edges are exclusive.
    static bool AnyDrawn(int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if ((plat::Screen().At(x, y) & 0x00FFFFFFu) != 0) return true;
        return false;
    }
    kw::Menu menu;
    // Bound to the cursor inside menu, so it stays valid when Open fills the same menu again. Keep
    // it declared after menu.
    kw::Cursor& cursor = menu.cursor;
    kw::LevelPlayState state;
};

TEST_F(Pause, TheCursorOfEachPlayModeStopsAtBothEnds) {
    // x is the cursor's place, 16 pixels left of the entry texts (280 against 296 in a world run).
    // Rows are 16 apart: mode 0 gives 236, 252, 268.
    const struct {
        int mode, options, x, first_y;
    } cases[] = {{0, 3, 280, 236}, {1, 4, 264, 218}, {2, 4, 264, 220}};
    for (const auto& c : cases) {
        kw::play_mode = c.mode;
        Open();
        // maxOption is the last index, not the count: three entries give 2.
        EXPECT_EQ(cursor.maxOption, c.options - 1);
        EXPECT_EQ(cursor.warping, 0);
        for (int i = 0; i < c.options; ++i) {
            EXPECT_EQ(cursor.optionX[std::size_t(i)], c.x);
            EXPECT_EQ(cursor.optionY[std::size_t(i)], c.first_y + 16 * i);
        }
    }
    kw::play_mode = 1;
    kw::current_level = 3;
    Open();
    Frame(kwtest::KEY_UP);
    EXPECT_EQ(cursor.selection, 0) << "no wrap-around";
    // Five presses on four entries: the selection goes 1, 2, 3 and must then stay at 3.
    for (int i = 0; i < 5; ++i) Frame(kwtest::KEY_DOWN);
    EXPECT_EQ(cursor.selection, 3);
}

TEST_F(Pause, AWorldRunWithoutRetriesSkipsTheGreyRetryBothWays) {
    kw::play_mode = 0;
    kw::current_level = 5;
    kw::retries = 0;
    Open();
    EXPECT_TRUE(kw::PauseRetryGreyed());
    // RETRY is index 1, so the cursor jumps from 0 to 2 here, and from 2 back to 0 below.
    Frame(kwtest::KEY_DOWN);
    EXPECT_EQ(cursor.selection, 2);
    Frame(kwtest::KEY_UP);
    EXPECT_EQ(cursor.selection, 0);
    // On level 1 RETRY is white, but still needs a retry left to act.
    kw::current_level = 1;
    EXPECT_FALSE(kw::PauseRetryGreyed());
    Open();
    Frame(kwtest::KEY_DOWN);
    EXPECT_EQ(cursor.selection, 1);
    Frame(kwtest::KEY_JUMP);
    EXPECT_EQ(state.pending_action, kw::PAUSE_NO_ACTION);
    EXPECT_EQ(state.paused, 1);
    // No new Open here: the retry count must be read when the entry is confirmed, not when the
    // menu is made.
    kw::retries = 1;
    Frame(kwtest::KEY_JUMP);
    EXPECT_EQ(state.pending_action, kw::PAUSE_RETRY);
    // Counted after the 14 idle frames too, so the later menu frames must not add a second star.
    EXPECT_EQ(CountOf<kw::polygon>(), 1) << "the star closes before the retry";
    EXPECT_EQ(kw::input_blocked, 1);
}

TEST_F(Pause, ContinueGoesOnAndEscapeLeavesTheWorldAtOnce) {
    for (int mode : {0, 1, 2}) {
        // Without this the PAUSE_EXIT_WORLD of the previous mode would still be pending and fail
        // the PAUSE_NO_ACTION check.
        SetUp();
        kw::play_mode = mode;
        kw::current_level = 4;
        kw::retries = 2;
        Open();
        Frame(kwtest::KEY_START);
        EXPECT_EQ(state.paused, 0) << mode;
        EXPECT_EQ(kw::music->pause, 0) << mode;
        EXPECT_EQ(state.pending_action, kw::PAUSE_NO_ACTION);

        // CONTINUE has just cleared the flag, so it is set by hand for the second half.
        state.paused = 1;
        Open();
        // Moves off CONTINUE first, to show that Escape takes the cursor to EXIT WORLD from
        // another entry.
        Frame(kwtest::KEY_DOWN);
        Frame(kwtest::KEY_ESCAPE);
        EXPECT_EQ(state.pending_action, kw::PAUSE_EXIT_WORLD) << mode;
        // EXIT WORLD is the last entry: index 2 of three in a world run, 3 of four in the other
        // modes.
        EXPECT_EQ(cursor.selection, mode == 0 ? 2 : 3);
        EXPECT_EQ(state.paused, 1) << "the menu stays while the star closes";
    }
}

TEST_F(Pause, AReplayOrASingleLevelCanGoToTheLevelSelect) {
    for (int mode : {1, 2}) {
        SetUp();
        kw::play_mode = mode;
        Open();
        Frame(kwtest::KEY_DOWN);
        Frame(kwtest::KEY_DOWN);
        Frame(kwtest::KEY_JUMP);
        EXPECT_EQ(state.pending_action, kw::PAUSE_LEVEL_SELECT) << mode;
    }
}

TEST_F(Pause, TheRetryPanelShowsOnlyAboveLevelOneWithRetriesLeft) {
    const struct {
        int level, retries;
        bool panel;
    } cases[] = {{3, 2, true}, {1, 2, false}, {3, 0, false}};
    for (const auto& c : cases) {
        kw::play_mode = 0;
        kw::current_level = c.level;
        kw::retries = c.retries;
        Open();
        plat::Screen().Fill(plat::MakePixel(255, 0, 0, 0));
        kw::PauseMenuFrame(menu, state);
        // The main panel ends at y 204 + 88 = 292, above this area, so only the retry panel can
        // leave pixels here.
        EXPECT_EQ(AnyDrawn(220, 300, 200, 50), c.panel) << "level " << c.level << ", " << c.retries << " retries";
    }
}

}  // namespace

// Every text, panel and colour of the menu where it belongs: one frame of the
// menu against the same pictures drawn one by one.
TEST_F(Pause, TheMenuOfEachPlayModeDrawsItsEntriesWhereTheyBelong) {
    constexpr int FILL = 0x7777FF, TINT = 0x5B5BFF, SHADOW = 0x007F7F, CYAN = 0x00FFFF;
    auto text = [](const char* s, int x, int y) { kw::large_font->draw(s, x, y); };
    // Splits 0xRRGGBB into its channels: 0xFFFF00 becomes 255, 255, 0. The colour stays set for
    // the texts that follow.
    auto colour = [](int rgb) { plat::SetColor(rgb >> 16, (rgb >> 8) & 255, rgb & 255); };
    const struct {
        const char* what;
        int mode, level, retries, start;
        std::function<void()> want;
    } cases[] = {
        {"a world run with the retry panel", 0, 3, 2, 1010,
         [&] {
             kw::DrawPanel(248, 204, 144, 88, FILL, TINT, 1);
             kw::DrawTitleText("PAUSE", 288, 212, SHADOW, CYAN);
             text("CONTINUE", 296, 236);
             text("RETRY", 296, 252);
             text("EXIT WORLD", 296, 268);
             kw::DrawPanel(220, 292, 200, 64, FILL, TINT, 1);
             colour(0xFFFF00);
             text("RETRIES LEFT:", 260, 300);
             colour(CYAN);
             text("STARTING SCORE:", 228, 316);
             text("SCORE AT RETRY:", 228, 332);
             colour(0xFFFFFF);
             text("2", 372, 300);
             text("   1010", 356, 316);
             // Three quarters of 1010 is 757.5, shown as 760. Both scores are padded to seven
             // characters, so their last digits line up.
             text("    760", 356, 332);
         }},
        {"a world run without retries above level 1: RETRY in grey", 0, 5, 0, 1010,
         [&] {
             kw::DrawPanel(248, 204, 144, 88, FILL, TINT, 1);
             kw::DrawTitleText("PAUSE", 288, 212, SHADOW, CYAN);
             text("CONTINUE", 296, 236);
             colour(0x7F7F7F);
             text("RETRY", 296, 252);
             // Only RETRY is grey; without this EXIT WORLD would be expected in grey too.
             colour(0xFFFFFF);
             text("EXIT WORLD", 296, 268);
         }},
        {"level 1 of a world run: no retry panel", 0, 1, 2, 100,
         [&] {
             kw::DrawPanel(248, 204, 144, 88, FILL, TINT, 1);
             kw::DrawTitleText("PAUSE", 288, 212, SHADOW, CYAN);
             text("CONTINUE", 296, 236);
             text("RETRY", 296, 252);
             text("EXIT WORLD", 296, 268);
         }},
        {"a replay", 1, 4, 0, 500,
         [&] {
             // The fourth entry makes the panel 16 taller and it starts 16 higher, so its bottom
             // stays at 292.
             kw::DrawPanel(248, 188, 144, 104, FILL, TINT, 1);
             kw::DrawTitleText("PAUSE", 288, 194, SHADOW, CYAN);
             text("CONTINUE", 280, 218);
             // No retries are left at level 4, yet RETRY keeps its normal colour: the grey belongs
             // to world runs.
             text("RETRY", 280, 234);
             text("LEVEL SELECT", 280, 250);
             text("EXIT WORLD", 280, 266);
         }},
        {"a single level", 2, 4, 0, 500,
         [&] {
             kw::DrawPanel(248, 188, 144, 104, FILL, TINT, 1);
             // The title and entries sit two pixels lower than in a replay, in the same panel.
             kw::DrawTitleText("PAUSE", 288, 196, SHADOW, CYAN);
             text("CONTINUE", 280, 220);
             text("RETRY", 280, 236);
             text("LEVEL SELECT", 280, 252);
             text("EXIT WORLD", 280, 268);
         }},
    };
    for (const auto& c : cases) {
        kw::play_mode = c.mode;
        kw::current_level = c.level;
        kw::retries = c.retries;
        kw::start_score = c.start;
        Open();
        // The cursor on CONTINUE, as the menu's own cursor draws it (a copy,
        // so that it shows the same frame of its animation).
        kw::Cursor reference = cursor;

        plat::Screen().Fill(plat::MakePixel(255, 0, 0, 0));
        c.want();
        // Drawn last, over the panel and texts, and on the same black ground as the real menu.
        reference.Update();
        const plat::PixelBuffer want = plat::Screen().pixels;
        plat::Screen().Fill(plat::MakePixel(255, 0, 0, 0));
        // Called once and directly: Frame would run 15 menu frames and move the cursor's animation
        // past the reference.
        kw::PauseMenuFrame(menu, state);
        // Compares the whole screen, so a stray pixel outside the panels fails as well.
        EXPECT_TRUE(plat::Screen().pixels == want) << c.what;
        int r, g, b;
        plat::GetColor(r, g, b);
        // No channel exceeds 255, so the sum reaches 765 only when all three are full.
        EXPECT_EQ(r + g + b, 3 * 255) << "white again: " << c.what;
    }
}

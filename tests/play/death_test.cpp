// The end of a lost attempt: the hero's destruction, the falling MELTED
// picture and the retry panel of each play mode with its choices.
#include <functional>

#include "play/death.h"
#include "play/playlevel_support.h"
#include "play/records.h"
#include "play/secret.h"
#include "play/stars.h"

namespace {

using kwtest::PlayTest;

// Steps the hero's death effect and the retry panel one update at a time and checks what they
// leave in the effect list. A panel is created and updated once, then keys are fed to it, and the
// choice it made is read from the location of the fade it started. The link found when the panel
// is created serves its later updates too, so a panel must exist before keys are pressed. Tests
// that loop over cases run the fixture's setup again for each case, because game state such as the
// play mode and the effect list would otherwise carry over.
class Death : public PlayTest {
protected:
    // A MELTED panel, updated once.
    std::shared_ptr<kw::meltedtext> Panel() {
        kw::meltedtext::Create(210, -80, 0);
        auto m = FirstOf<kw::meltedtext>();
        link_ = kw::effect_list.FindLink(m.get());
        m->Update(link_);
        return m;
    }
    // Presses the keys one after the other, with the panel running between.
    void Press(kw::meltedtext& m, const std::vector<int>& keys) {
        // A key is down for one update and up for the next 14, so the second key of a list arrives
        // in the 16th update of the sequence.
        for (int key : keys) {
            plat::input_feed::KeyPress(key);
            Present();
            m.Update(link_);
            plat::input_feed::KeyRelease(key);
            for (int i = 0; i < 14; ++i) {
                Present();
                m.Update(link_);
            }
        }
    }
    // Gives -1 while no fade exists. The tables expect 1 to 4, so a choice that started nothing
    // fails the comparison.
    int FadeLocation() {
        auto fade = FirstOf<kw::levelblackout>();
        return fade ? fade->location : -1;
    }
    plat::LinkPtr link_;
};

// The 105 calls are 40 standing still, 8 pictures of 8 calls each, and the one that removes the
// effect.
TEST_F(Death, TheHeroStandsStillMeltsAndHandsOverToThePanel) {
    kw::death::Create(100, 200);
    auto d = FirstOf<kw::death>();
    auto link = kw::effect_list.FindLink(d.get());
    std::vector<int> shown;
    int calls = 0;
    // The limit of 300 ends the loop if the effect never removes itself.
    while (!link->Removed() && calls < 300) {
        d->Update(link);
        ++calls;
        shown.push_back(d->ani_counter);
        if (calls == 40) {
            EXPECT_EQ(CountOf<kw::fader>(), 0);
        }
        if (calls == 41) {
            EXPECT_EQ(CountOf<kw::fader>(), 1) << "the screen dims after 40 frames";
        }
    }
    EXPECT_EQ(calls, 105);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(shown[std::size_t(i)], 0) << i;
    // Picture f fills the eight entries from 40 + 8 * (f - 2): picture 2 has 40 to 47, picture 9
    // has 96 to 103. Picture 1 is never shown.
    for (int f = 2; f <= 9; ++f)
        for (int k = 0; k < 8; ++k) EXPECT_EQ(shown[std::size_t(40 + 8 * (f - 2) + k)], f);
    auto m = FirstOf<kw::meltedtext>();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->x, 210);
    EXPECT_EQ(m->y, -80);
    EXPECT_EQ(CountOf<kw::itemstarflash>(), 1);
}

TEST_F(Death, TheMeltedPictureDropsInAndComesToRestBelowY180) {
    kw::play_mode = 2;
    // Blocked beforehand, so that the check after the first update proves the panel itself lifts
    // the block.
    kw::input_blocked = 1;
    auto m = Panel();
    EXPECT_EQ(kw::input_blocked, 0) << "the panel takes input at once";
    for (int i = 0; i < 600; ++i) m->Update(link_);
    EXPECT_GT(m->y, 180);
    EXPECT_LT(m->y, 200);
    const float rest = m->y;
    // A second of all-but-still picture is not enough to call it at rest after one look, so 60
    // more updates may move it by at most one pixel.
    for (int i = 0; i < 60; ++i) m->Update(link_);
    EXPECT_NEAR(m->y, rest, 1.0);
}

// Either condition alone brings up the question: level 1 with 3 retries left, or level 6 with
// none. Escape ends in the same fade as NO.
TEST_F(Death, AWorldRunOnLevelOneOrWithoutRetriesAsksToRestartTheWorld) {
    const struct {
        int level, retries;
        std::vector<int> keys;
        int location;
    } cases[] = {
        {1, 3, {kwtest::KEY_JUMP}, 4},                    // YES
        {1, 3, {kwtest::KEY_DOWN, kwtest::KEY_JUMP}, 3},  // NO leaves the world
        {1, 3, {kwtest::KEY_ESCAPE}, 3},
        {6, 0, {kwtest::KEY_START}, 4},
        {6, 0, {kwtest::KEY_ESCAPE}, 3},
    };
    for (const auto& c : cases) {
        SetUp();
        kw::play_mode = 0;
        kw::current_level = c.level;
        kw::retries = c.retries;
        auto m = Panel();
        ASSERT_TRUE(m->clearmenu);
        // The cursor counts its options from 0, so the highest one is 1 here and 2 in a panel of
        // three.
        EXPECT_EQ(m->clearmenu->cursor.maxOption, 1) << "two choices";
        Press(*m, c.keys);
        EXPECT_EQ(FadeLocation(), c.location) << "level " << c.level;
        EXPECT_EQ(kw::input_blocked, 1);
    }
}

// Only the first choice spends a retry on the panel, from 2 to 1. The global count still reads 2,
// since the fade has been started but its action has not run.
TEST_F(Death, AWorldRunAboveLevelOneOffersTheRetryAtItsScore) {
    const struct {
        std::vector<int> keys;
        int location, shown_retries;
    } cases[] = {
        {{kwtest::KEY_JUMP}, 1, 1},
        {{kwtest::KEY_DOWN, kwtest::KEY_JUMP}, 4, 2},
        {{kwtest::KEY_DOWN, kwtest::KEY_DOWN, kwtest::KEY_JUMP}, 3, 2},
        {{kwtest::KEY_ESCAPE}, 3, 2},
    };
    for (const auto& c : cases) {
        SetUp();
        kw::play_mode = 0;
        kw::current_level = 4;
        kw::retries = 2;
        kw::start_score = 1010;
        auto m = Panel();
        EXPECT_EQ(m->clearmenu->cursor.maxOption, 2);
        EXPECT_EQ(m->futurestartscore, 760);
        EXPECT_EQ(m->futurestartscore, kw::RetryScore());
        EXPECT_EQ(m->localattempt, 2);
        Press(*m, c.keys);
        EXPECT_EQ(FadeLocation(), c.location);
        EXPECT_EQ(m->localattempt, c.shown_retries) << "the panel shows the retry spent at once";
        EXPECT_EQ(kw::retries, 2) << "the retry action itself lowers the retries";
    }
}

// Down moves through the choices in the order shown, and up from the first choice wraps round to
// the last, which leaves the world. A single level has no restart entry, so one step down gives
// location 2 where a replay gives 4.
TEST_F(Death, AReplayAndASingleLevelOfferTheirOwnChoices) {
    const struct {
        int mode;
        std::vector<int> keys;
        int location;
    } cases[] = {
        {1, {kwtest::KEY_JUMP}, 1},
        {1, {kwtest::KEY_DOWN, kwtest::KEY_JUMP}, 4},
        {1, {kwtest::KEY_DOWN, kwtest::KEY_DOWN, kwtest::KEY_JUMP}, 2},
        {1, {kwtest::KEY_UP, kwtest::KEY_JUMP}, 3},
        {1, {kwtest::KEY_ESCAPE}, 3},
        {2, {kwtest::KEY_JUMP}, 1},
        {2, {kwtest::KEY_DOWN, kwtest::KEY_JUMP}, 2},
        {2, {kwtest::KEY_DOWN, kwtest::KEY_DOWN, kwtest::KEY_JUMP}, 3},
        {2, {kwtest::KEY_ESCAPE}, 3},
    };
    for (const auto& c : cases) {
        SetUp();
        kw::play_mode = c.mode;
        kw::current_level = 5;
        auto m = Panel();
        Press(*m, c.keys);
        EXPECT_EQ(FadeLocation(), c.location) << "mode " << c.mode;
        // The updates that follow the choice must not start a second fade.
        EXPECT_EQ(CountOf<kw::levelblackout>(), 1);
    }
}

}  // namespace

// Every text of each panel where it belongs: the panel's first frame (the
// MELTED picture still above the screen) against the same texts drawn one by
// one, with the cursor on the first choice.
TEST_F(Death, EachPanelDrawsItsTextsWhereTheyBelong) {
    constexpr int SHADOW = 0x007F7F, CYAN = 0x00FFFF;
    // Draws in the current colour, so the colour set before a call is part of the expected
    // picture.
    auto text = [](const char* s, int x, int y) { kw::large_font->draw(s, x, y); };
    const struct {
        const char* what;
        int mode, level, retries;
        std::function<void()> want;
        int cursor_x, cursor_y;
    } cases[] = {
        {"the restart question of a world run", 0, 1, 3,
         [&] {
             kw::DrawTitleText("RESTART WORLD?", 240, 256, SHADOW, CYAN);
             text("YES", 328, 280);
             text("NO", 328, 296);
         },
         312, 280},
        {"the retry panel of a world run", 0, 4, 2,
         [&] {
             kw::DrawTitleText("STARTING SCORE", 192, 256, SHADOW, CYAN);
             kw::DrawTitleText("SCORE AT RETRY", 192, 280, SHADOW, CYAN);
             plat::SetColor(255, 255, 0);
             text("RETRIES LEFT:", 256, 312);
             plat::SetColor(255, 255, 255);
             text("2", 368, 312);
             // Both scores are padded to seven characters, which lines up their last digits.
             text("   1010", 392, 260);
             text("    760", 392, 284);
             text("RETRY LEVEL", 288, 336);
             text("RESTART WORLD", 288, 352);
             text("EXIT WORLD", 288, 368);
         },
         272, 336},
        {"a replay", 1, 4, 0,
         [&] {
             text("RETRY LEVEL", 288, 256);
             text("RESTART WORLD", 288, 272);
             text("LEVEL SELECT", 288, 288);
             text("EXIT WORLD", 288, 304);
         },
         272, 256},
        {"a single level", 2, 4, 0,
         [&] {
             text("RETRY LEVEL", 288, 256);
             text("LEVEL SELECT", 288, 272);
             text("EXIT WORLD", 288, 288);
         },
         272, 256},
    };
    for (const auto& c : cases) {
        SetUp();
        kw::play_mode = c.mode;
        kw::current_level = c.level;
        kw::retries = c.retries;
        kw::start_score = 1010;
        // A separate cursor, placed 16 pixels left of the first choice's text, draws the expected
        // marker on top of the texts.
        kw::Cursor reference;
        reference.Create(1);
        reference.Set(c.cursor_x, c.cursor_y, 0);
        plat::Screen().Fill(plat::MakePixel(255, 0, 0, 0));
        c.want();
        reference.Update();
        // Taken as a copy, because the screen is cleared and drawn again for the panel.
        const plat::PixelBuffer want = plat::Screen().pixels;
        plat::Screen().Fill(plat::MakePixel(255, 0, 0, 0));
        Panel();
        // Compares the whole screen as one truth value, so a failure names the panel instead of
        // printing every pixel.
        EXPECT_TRUE(plat::Screen().pixels == want) << c.what;
        int r, g, b;
        plat::GetColor(r, g, b);
        EXPECT_EQ(r + g + b, 3 * 255) << "white again: " << c.what;
    }
}

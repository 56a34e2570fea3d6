// The full-screen transitions: how many frames each draws, when the level's
// fade applies its action, what the screen shows, and the drawing state each
// leaves behind.
#include <functional>
#include <string>
#include <vector>

#include "app/dispatcher.h"
#include "play/effects_support.h"
#include "play/transitions.h"

namespace {

// The screens' last pass: every transition drawn with its own link.
void DrawTransitions() {
    // A transition has no separate update: Draw also moves its counter on, and on its last frame
    // takes it off the list. Each call here is therefore one frame for every running transition.
    kw::effect_list.Each<kw::transition>([](kw::transition& t, const plat::LinkPtr& l) { t.Draw(l); });
}

// The draw on which the last transition leaves the list is counted too. The limit stops a
// transition that never ends from hanging the test; the returned 1000 then fails the comparison.
int DrawsUntilGone(int limit = 1000) {
    int draws = 0;
    while (kw::effect_list.Any<kw::transition>() && draws < limit) {
        DrawTransitions();
        ++draws;
    }
    return draws;
}

// Transitions paint over what is already on the screen, so a test refills it before the frame it
// wants to measure. Otherwise black from earlier frames would still be there.
void FillWhite() { plat::Screen().Fill(plat::MakePixel(255, 255, 255, 255)); }

// The hook records the location each level fade hands over, so a test can tell whether the action
// ran, how often and with what value.
class Transitions : public kwtest::EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        kw::frame_done = 0;
        actions.clear();
        kw::levelblackout_action_hook = [this](int location) { actions.push_back(location); };
    }
    void TearDown() override {
        // The hook captures this fixture, so it has to be gone before the fixture is destroyed; a
        // later fade would otherwise call into a dead object.
        kw::levelblackout_action_hook = nullptr;
        kw::frame_done = 0;
        EffectTest::TearDown();
    }
    std::vector<int> actions;
};

TEST_F(Transitions, EachKindDrawsItsNumberOfFrames) {
    struct Case {
        const char* name;
        std::function<void()> create;
        int draws;
    };
    // The counts follow from the counters. The opening polygon runs from 0 through 101, which is
    // 102 draws, and the closing one from 100 down to 0, which is 101. The inverse opening goes
    // from 100 down to 32, which is 69. The argument means opposite things for the two stars: 0
    // opens polygon but closes polygoninverse.
    const Case cases[] = {
        {"polygon opening", [] { kw::polygon::Create(0); }, 102},
        {"polygon closing", [] { kw::polygon::Create(1); }, 101},
        {"polygoninverse closing", [] { kw::polygoninverse::Create(0); }, 102},
        {"polygoninverse opening", [] { kw::polygoninverse::Create(1); }, 69},
        {"levelblackout", [] { kw::levelblackout::Create(2); }, 62},
        {"blackfade", [] { kw::blackfade::Create(0); }, 102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kw::effect_list.Clear();
        c.create();
        EXPECT_EQ(DrawsUntilGone(), c.draws);
    }
}

TEST_F(Transitions, TheStarsCounterRunsFromItsStartAndTurnsTwoDegreesAFrame) {
    kw::polygon::Create(1);
    auto closing = Last<kw::polygon>();
    EXPECT_EQ(closing->counter, 100);
    kw::polygoninverse::Create(0);
    auto closing_inverse = Last<kw::polygoninverse>();
    EXPECT_EQ(closing_inverse->counter, 0);
    std::vector<int> counters;
    for (int i = 0; i < 3; ++i) {
        // The counter is noted before the draw, so the list holds the values each frame was drawn
        // with; after the third draw it already stands at 97.
        counters.push_back(closing->counter);
        DrawTransitions();
    }
    EXPECT_EQ(counters, (std::vector<int>{100, 99, 98}));
    EXPECT_EQ(closing->rotate_degree, 6);
    // Both stars are on the list, so the same three draws moved this one from 0 to 3.
    EXPECT_EQ(closing_inverse->counter, 3);
    EXPECT_EQ(closing_inverse->rotate_degree, 6);
    // The shape at t = 100: the outer points at the centre of the box.
    EXPECT_FLOAT_EQ(closing->c_dis, 6.4f * 98 - 0.032f * 98 * 98);
    float c, s;
    kw::StarDistances(100, c, s);
    EXPECT_NEAR(c, 320, 1e-3);
    EXPECT_NEAR(s, 306, 1e-3);
    kw::StarDistances(0, c, s);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(s, 16);
}

TEST_F(Transitions, TheOpeningStarCoversTheScreenThenUncoversIt) {
    kw::polygon::Create(0);
    FillWhite();
    DrawTransitions();  // t = 0
    EXPECT_TRUE(kwtest::ScreenIsBlack());
    // These 100 draws use up t = 1 to 100, so the next one is the 102nd and last.
    for (int t = 1; t <= 100; ++t) DrawTransitions();
    FillWhite();
    DrawTransitions();  // t = 101: no more than a thin cross at the centre
    EXPECT_EQ(kwtest::ScreenPixel(5, 5).r, 255);
    EXPECT_EQ(kwtest::ScreenPixel(634, 474).r, 255);
    // This point is on the horizontal centre line, 170 pixels left of the middle, so it shows that
    // the remaining cross is short as well as thin.
    EXPECT_EQ(kwtest::ScreenPixel(150, 240).r, 255);
    EXPECT_TRUE(kw::effect_list.IsEmpty());
}

TEST_F(Transitions, TheInverseStarOpensAHoleInTheBlack) {
    auto white_pixels = [] {
        int white = 0;
        // The mask drops the alpha byte; a pixel counts only when all three colour channels are
        // 255.
        for (plat::Pixel p : plat::Screen().pixels) white += (p & 0xFFFFFFu) == 0xFFFFFFu;
        return white;
    };
    kw::polygoninverse::Create(1);
    FillWhite();
    DrawTransitions();  // t = 100: the hole has no size yet
    EXPECT_TRUE(kwtest::ScreenIsBlack());
    // Draws t = 99 down to 71, leaving 70 for the frame that is measured.
    for (int t = 99; t > 70; --t) DrawTransitions();
    FillWhite();
    DrawTransitions();  // t = 70: a star-shaped hole around the centre
    EXPECT_EQ(kwtest::ScreenPixel(320, 240).r, 255);
    EXPECT_EQ(kwtest::ScreenPixel(2, 240).r, 0);
    const int open_at_70 = white_pixels();
    EXPECT_GT(open_at_70, 0);
    EXPECT_LT(open_at_70, 640 * 480 / 2);
    // Draws t = 69 down to 33. With the single frames at 100, 70 and 32 that makes 1 + 29 + 1 + 37
    // + 1 = 69 draws, the whole run.
    for (int t = 69; t > 32; --t) DrawTransitions();
    FillWhite();
    DrawTransitions();  // t = 32, the last frame
    EXPECT_GT(white_pixels(), 640 * 480 * 3 / 4) << "the picture is open";
    EXPECT_TRUE(kw::effect_list.IsEmpty());
}

TEST_F(Transitions, TheLevelFadeIsBlackAfterTwentyFramesAndActsOnItsSixtySecondCall) {
    kw::levelblackout::Create(3);
    for (int call = 1; call <= 61; ++call) {
        FillWhite();
        DrawTransitions();
        // The veil starts at alpha 0 and gains 0.05 a call: white stays 255 on call 1, is 128 on
        // call 11 and 13 on call 20. The refill before each draw keeps the shades from adding up.
        const int expected = call <= 20 ? int(255 * (1.0 - 0.05 * (call - 1)) + 0.5) : 0;
        EXPECT_NEAR(kwtest::ScreenPixel(320, 240).r, expected, 2) << "call " << call;
        EXPECT_EQ(kw::frame_done, 0) << "call " << call;
        EXPECT_TRUE(actions.empty());
    }
    // The 62nd call runs the action, ends the screen and removes the fade, none of which may
    // happen earlier.
    DrawTransitions();
    EXPECT_EQ(actions, (std::vector<int>{3}));
    EXPECT_EQ(kw::frame_done, 1);
    EXPECT_TRUE(kw::effect_list.IsEmpty());
}

TEST_F(Transitions, AnActionThatEmptiesTheListIsSafe) {
    // This action empties the list while Each is still walking it and while the fade that called
    // it is still inside Draw.
    kw::levelblackout_action_hook = [this](int location) {
        actions.push_back(location);
        kw::effect_list.Clear();
    };
    kw::levelblackout::Create(1);
    kw::polygon::Create(0);
    // An opening polygon needs 102 draws, so after 62 it can only be gone because the action
    // cleared it.
    for (int i = 0; i < 62; ++i) DrawTransitions();
    EXPECT_EQ(actions, (std::vector<int>{1}));
    EXPECT_EQ(kw::frame_done, 1);
    EXPECT_TRUE(kw::effect_list.IsEmpty());
}

TEST_F(Transitions, APlainFadeNeverEndsTheScreen) {
    kw::blackfade::Create(5);
    auto fade = Last<kw::blackfade>();
    // The location is stored, but unlike the level fade this one never hands it to the hook.
    EXPECT_EQ(fade->location, 5);
    for (int call = 1; call <= 51; ++call) {
        FillWhite();
        DrawTransitions();
    }
    EXPECT_EQ(kwtest::ScreenPixel(320, 240).r, 0);  // the 51st call draws alpha 1
    // The fade stays on the list after turning black: 51 of its 102 draws are still to come.
    EXPECT_EQ(DrawsUntilGone(), 102 - 51);
    EXPECT_EQ(kw::frame_done, 0);
    EXPECT_TRUE(actions.empty());
}

TEST_F(Transitions, SeveralRunTogetherInListOrderWithTheirOwnCounters) {
    kw::polygon::Create(0);
    for (int i = 0; i < 10; ++i) DrawTransitions();
    kw::levelblackout::Create(0);
    kw::blackfade::Create(0);
    for (int i = 0; i < 5; ++i) DrawTransitions();
    std::vector<int> counters;
    kw::effect_list.Each<kw::transition>([&](kw::transition& t, const plat::LinkPtr&) { counters.push_back(t.counter); });
    // The first star had ten draws alone and five shared ones, giving 15. The order is that of
    // creation.
    EXPECT_EQ(counters, (std::vector<int>{15, 5, 5}));
}

TEST_F(Transitions, EveryDrawPutsTheDrawingStateBack) {
    // Offsets other than zero make the origin check meaningful: a draw that reset the origin to
    // (0, 0) instead of the screen offset would fail.
    kw::screen_x_offset = 12;
    kw::screen_y_offset = 7;
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        kw::effect_list.Clear();
        if (kind == 0) kw::polygon::Create(0);
        if (kind == 1) kw::polygoninverse::Create(1);
        if (kind == 2) kw::levelblackout::Create(0);
        if (kind == 3) kw::blackfade::Create(0);
        // One draw is enough, since the state must be restored after each frame and not just when
        // the transition ends.
        DrawTransitions();
        int r, g, b;
        plat::GetColor(r, g, b);
        // No channel exceeds 255, so the sum reaches 765 only when all three are at full value.
        EXPECT_EQ(r + g + b, 3 * 255);
        EXPECT_EQ(plat::GetAlpha(), 1.0f);
        EXPECT_EQ(plat::GetRotation(), 0);
        float x, y;
        plat::GetScale(x, y);
        EXPECT_EQ(x, 1);
        EXPECT_EQ(y, 1);
        plat::GetHandle(x, y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        plat::GetOrigin(x, y);
        EXPECT_EQ(x, 12);
        EXPECT_EQ(y, 7);
    }
}

}  // namespace

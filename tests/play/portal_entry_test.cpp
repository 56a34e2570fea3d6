// The entry portal (two steps a frame: opening, the hero, the ring of stars,
// the flattening) and the figure that spins where the hero left.
#include "play/effects_support.h"
#include "play/glitter.h"
#include "play/hero_support.h"
#include "play/portal.h"
#include "play/stars.h"

namespace {

using kwtest::HeroTest;

class EntryPortal : public HeroTest {
protected:
    static constexpr int COL = 12, ROW = 20;
    std::shared_ptr<kw::portal> Open() {
        kw::portal::Create(COL, ROW);
        return FirstOf<kw::portal>();
    }
    // One step of every portal in the list, as level play's portal pass.
    static void PortalStep() {
        kw::effect_list.Each<kw::portal>([](kw::portal& p, const plat::LinkPtr& link) { p.Update(link); });
    }
};

TEST_F(EntryPortal, MakesTheHeroOnStep79AtTheStartCellsCornerAndReleasesTheInput) {
    kw::input_blocked = 1;
    auto gate = Open();
    EXPECT_EQ(gate->x, COL * 16 + 8);
    EXPECT_EQ(gate->y, ROW * 16 + 8);
    for (int step = 1; step <= 78; ++step) {
        PortalStep();
        ASSERT_EQ(CountOf<kw::player>(), 0) << "step " << step;
    }
    EXPECT_EQ(gate->variableA, 40);
    EXPECT_EQ(gate->variableB, 38);
    EXPECT_EQ(kw::input_blocked, 1);
    PortalStep();
    ASSERT_EQ(CountOf<kw::player>(), 1);
    auto hero = FirstOf<kw::player>();
    EXPECT_EQ(hero->x, COL * 16);
    EXPECT_EQ(hero->y, ROW * 16);
    EXPECT_EQ(kw::input_blocked, 0);
    EXPECT_EQ(gate->fadeout, 1);
    EXPECT_EQ(gate->delayer, 0);
}

TEST_F(EntryPortal, InTheBossLevelTheInputStaysBlocked) {
    kw::current_world = 15;
    kw::current_level = 10;
    kw::input_blocked = 1;
    Open();
    for (int step = 0; step < 79; ++step) PortalStep();
    EXPECT_EQ(CountOf<kw::player>(), 1);
    EXPECT_EQ(kw::input_blocked, 1);
    EXPECT_EQ(FirstOf<kw::player>()->gravity_delay, 6.0f);
}

TEST_F(EntryPortal, FlattensOnSteps119To137AndGoesOnStep140) {
    auto gate = Open();
    for (int step = 1; step <= 118; ++step) PortalStep();
    EXPECT_EQ(gate->variableB, 38);
    PortalStep();
    EXPECT_EQ(gate->variableB, 36);
    for (int step = 120; step <= 137; ++step) PortalStep();
    EXPECT_EQ(gate->variableB, 0);
    EXPECT_EQ(gate->variableA, 78);
    PortalStep();
    PortalStep();
    EXPECT_EQ(CountOf<kw::portal>(), 1);
    PortalStep();  // step 140
    EXPECT_EQ(CountOf<kw::portal>(), 0);
}

TEST_F(EntryPortal, TheRingOfStarsWidensAndClosesAndTheFlashShowsForFourSteps) {
    auto gate = Open();
    for (int step = 1; step <= 78; ++step) PortalStep();
    // The last star drawn (i = 9) at delayer 0, 10, 30 and 60: the ring
    // opens to about 64 pixels and closes again while it turns.
    struct Ring {
        int delayer, x_formula, y_formula;
    };
    const Ring rings[] = {{0, 0, 0}, {10, 9, 34}, {30, -26, 58}, {60, 0, 0}};
    const int cx = COL * 16 + 8, cy = ROW * 16 + 8;
    std::size_t next = 0;
    for (int step = 79; step <= 140; ++step) {
        kwtest::ClearScreen();
        PortalStep();
        SCOPED_TRACE("step " + std::to_string(step));
        // The white flash over the opening: only for the first four steps.
        const bool flash = step <= 82;
        EXPECT_EQ(kwtest::ScreenPixel(cx - 15, cy + 5).r > 150, flash) << "delayer " << gate->delayer;
        if (next < std::size(rings) && gate->delayer == rings[next].delayer) {
            EXPECT_EQ(gate->x_formula, rings[next].x_formula) << "delayer " << gate->delayer;
            EXPECT_EQ(gate->y_formula, rings[next].y_formula) << "delayer " << gate->delayer;
            ++next;
        }
    }
    EXPECT_EQ(next, std::size(rings));
}

TEST_F(EntryPortal, TheStarsShowFramesOneToNine) {
    auto gate = Open();
    std::vector<int> frames;
    for (int step = 1; step <= 20; ++step) {
        PortalStep();
        frames.push_back(gate->anim_index);
    }
    const std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2};
    EXPECT_EQ(frames, expected);
}

TEST_F(EntryPortal, TwoStepsAFrameMakeTheHeroInThe40thFrame) {
    Open();
    int frame = 0;
    while (CountOf<kw::player>() == 0 && frame < 100) {
        ++frame;
        PortalStep();  // the portal pass
        if (CountOf<kw::player>() > 0) break;
        kw::UpdateEffects();  // and the effect pass
    }
    EXPECT_EQ(frame, 40);
}

TEST_F(EntryPortal, TheOpeningIsBlackOrWhiteByWorldAndTwoPixelsHigherThanItsHeight) {
    for (const auto& [world, bright] : {std::pair{1, false}, std::pair{6, true}, std::pair{14, true}}) {
        SCOPED_TRACE(world);
        kw::current_world = world;
        kw::effect_list.Clear();
        plat::Screen().Fill(plat::MakePixel(255, 128, 128, 128));
        auto gate = Open();
        gate->Update(nullptr);  // width 1, height 0: a 1 x 2 mark
        const int cx = COL * 16 + 8, cy = ROW * 16 + 8;
        EXPECT_EQ(kwtest::ScreenPixel(cx, cy).g, bright ? 255 : 0);
        EXPECT_EQ(kwtest::ScreenPixel(cx, cy + 1).g, bright ? 255 : 0);
        EXPECT_EQ(kwtest::ScreenPixel(cx, cy + 2).g, 128);
        EXPECT_EQ(kwtest::ScreenPixel(cx + 1, cy).g, 128);
    }
}

class ExitingFigure : public HeroTest {};

TEST_F(ExitingFigure, SpinsFor100FramesWithGlitterThenFlashesAndGoes) {
    kw::playerExiting::Create(160, 320);
    auto figure = FirstOf<kw::playerExiting>();
    kw::UpdateEffects();
    ASSERT_EQ(CountOf<kw::glitterNEW>(), 1);
    auto glitter = FirstOf<kw::glitterNEW>();
    EXPECT_EQ(glitter->x, 144);
    EXPECT_EQ(glitter->y, 304);
    EXPECT_EQ(figure->anim_index, 1);
    for (int f = 2; f <= 99; ++f) kw::UpdateEffects();
    EXPECT_EQ(figure->counter, 99);
    EXPECT_EQ(CountOf<kw::playerExiting>(), 1);
    EXPECT_EQ(CountOf<kw::itemstarflash>(), 0);
    EXPECT_EQ(glitter->stop, 0);
    // The hundredth frame shows the last spin and the flash, and the figure goes.
    kw::UpdateEffects();
    EXPECT_EQ(CountOf<kw::playerExiting>(), 0);
    EXPECT_EQ(CountOf<kw::itemstarflash>(), 1);
    auto flash = FirstOf<kw::itemstarflash>();
    EXPECT_EQ(flash->x, 160);
    EXPECT_EQ(flash->y, 320);
    EXPECT_EQ(glitter->stop, 1);
    // Called again by mistake, it flashes no second time.
    figure->Update(nullptr);
    EXPECT_EQ(CountOf<kw::itemstarflash>(), 1);
}

}  // namespace

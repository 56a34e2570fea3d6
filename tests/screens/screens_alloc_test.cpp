// The title screen, its menus and help pages, and the file selection with
// its name entry draw their frames without a heap allocation: texts are made
// when they change, not in every frame.
#include <memory>

#include "screens/fileselect.h"
#include "screens/menus_support.h"
#include "screens/title.h"
#include "support/alloc_counter.h"

namespace {

using kwtest::KEY_DOWN;
using kwtest::KEY_JUMP;

class ScreenAllocations : public kwtest::menus::ScreenTest {
protected:
    // Allocations made by `frames` quiet frames, after one to warm up.
    long QuietFrames(kw::GameScreen& s, int frames) {
        Frame(s);
        const long before = kwtest::AllocationsOnThisThread();
        for (int i = 0; i < frames; ++i) Frame(s);
        return kwtest::AllocationsOnThisThread() - before;
    }
};

TEST_F(ScreenAllocations, EveryStateOfTheTitleDrawsWithoutAllocating) {
    kw::MainScreen title;
    kw::polygoninverse::Create(1);
    Settle(title);
    title.idle_counter = 900;  // the glow and the blink too
    EXPECT_EQ(QuietFrames(title, 120), 0) << "press start";
    Tap(title, KEY_JUMP);
    EXPECT_EQ(QuietFrames(title, 30), 0) << "main menu";
    Tap(title, KEY_DOWN);
    Tap(title, KEY_JUMP);
    EXPECT_EQ(QuietFrames(title, 30), 0) << "options";
    Tap(title, KEY_DOWN);
    Tap(title, KEY_DOWN);
    Tap(title, KEY_JUMP);
    EXPECT_EQ(QuietFrames(title, 30), 0) << "control preferences";
    Tap(title, KEY_JUMP);
    EXPECT_EQ(QuietFrames(title, 30), 0) << "redefine keys";
    Tap(title, KEY_JUMP, 2);
    EXPECT_EQ(QuietFrames(title, 30), 0) << "waiting for a key";
    for (int page = 0; page < 4; ++page) {
        title.frame_selection = kw::MainScreen::STATE_HELP;
        title.help_frame = page;
        EXPECT_EQ(QuietFrames(title, 10), 0) << "help page " << page;
    }
}

TEST_F(ScreenAllocations, TheFileSelectionAndTheNameEntryDrawWithoutAllocating) {
    auto s = kw::MakeFileSelectionScreen();
    s->Enter();
    Settle(*s);
    EXPECT_EQ(QuietFrames(*s, 60), 0) << "the slots";
    Tap(*s, KEY_JUMP);
    Tap(*s, KEY_JUMP);
    EXPECT_EQ(QuietFrames(*s, 60), 0) << "the name entry";
}

}  // namespace

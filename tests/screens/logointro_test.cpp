// The opening screens: the logo intro takes the same number of frames on
// every start whatever is pressed, rises four pixels a frame and stops at
// y 208, then 207; the first-run controls page shows the bindings and hints
// where the game puts them, and Escape leaves it like a confirm.
#include <memory>
#include <tuple>
#include <utility>

#include "screens/logointro.h"
#include "screens/menus_support.h"

namespace {

using kwtest::KEY_ESCAPE;
using kwtest::KEY_JUMP;
using kwtest::KEY_START;

// Fixture for the opening screens. Its helpers work on `shown`, the copy the base class takes of
// each presented picture, and drive the screens frame by frame through Frame.
class Opening : public kwtest::menus::ScreenTest {
protected:
    // The first row of the last picture with ink in the logo's columns.
    int LogoTop() const {
        // Rows are searched from the top and the first with ink is the answer, or -1 if the
        // columns are empty. The mask drops the alpha byte, since an opaque black pixel is not 0
        // as a whole.
        for (int y = 0; y < 480; ++y)
            for (int x = 276; x < 276 + 88; ++x)
                if ((shown[std::size_t(y) * 640 + std::size_t(x)] & 0xFFFFFFu) != 0) return y;
        return -1;
    }
    // Runs the logo intro to its end, pressing `key` every tenth frame.
    int LogoFrames(int key) {
        auto s = kw::MakeLogoIntroScreen();
        s->Enter();
        // An earlier run leaves frame_done set, which would end the loop below before its first
        // frame.
        kw::frame_done = 0;
        int n = 0;
        while (!kw::frame_done && n < 2000) {
            // A key of 0 stands for none. Otherwise it is down in frames 0, 10, 20 and so on,
            // which covers the rise, the still part and the fade. The limit of 2000 ends an intro
            // that never finishes.
            if (key && n % 10 == 0)
                Frame(*s, {key});
            else
                Frame(*s);
            ++n;
        }
        return n;
    }
};

TEST_F(Opening, TheLogoIntroTakesTheSameTimeOnEveryStartAndIgnoresKeys) {
    const int quiet = LogoFrames(0);
    EXPECT_EQ(kw::frame_number, kw::FRAME_INTRO);
    EXPECT_EQ(LogoFrames(KEY_START), quiet);
    EXPECT_EQ(LogoFrames(KEY_ESCAPE), quiet);
    // Rising 68 frames, the colour cycle and the still part 100, the fade
    // about 50.
    EXPECT_GE(quiet, 68 + 100 + 49);
    EXPECT_LE(quiet, 68 + 100 + 52);
}

TEST_F(Opening, TheLogoRisesFourPixelsAFrameAndStopsAtTwoHundredAndEight) {
    auto s = kw::MakeLogoIntroScreen();
    s->Enter();
    Frame(*s);  // drawn at 480, below the screen
    Frame(*s);  // at 476
    // Measured from the second frame, because at 480 the logo is still off the screen. The test
    // compares differences between rows only, so blank rows at the top of the picture would not
    // matter.
    const int first = LogoTop();
    Frame(*s);
    EXPECT_EQ(first - LogoTop(), 4) << "four pixels a frame";
    // Three frames have run, and these 65 make 68. Frame n draws at 480 - 4 * (n - 1), so the 69th
    // is the one at 208.
    for (int i = 3; i < 68; ++i) Frame(*s);
    Frame(*s);  // the 69th: arrives at 208
    const int arrived = LogoTop();
    Frame(*s);
    EXPECT_EQ(arrived - LogoTop(), 1) << "drawn at 208 once, then at 207";
    Frame(*s);
    EXPECT_EQ(arrived - LogoTop(), 1) << "and there it stays";
    EXPECT_EQ(first - arrived, 476 - 208);
}

TEST_F(Opening, TheControlsPageShowsTheDefaultBindingsWhereTheGamePutsThem) {
    auto s = kw::MakeControlsWelcomeScreen();
    s->Enter();
    Frame(*s);
    const plat::Image arrow = plat::LoadImage("incbin::rubarrow.png");
    // The expected page is drawn onto the same screen the game uses, which does no harm to the
    // comparison because `shown` is already a separate copy.
    const auto want = kwtest::menus::Drawn(
        [&] {
            kw::DrawPanel(88, 8, 464, 440, 0x5555FF, 0x4040FF, 1);
            kw::large_font->draw("WELCOME TO \"KIP WREN!\" THIS IS SHOWN ONLY ONCE TO GIVE", 96, 16);
            kw::large_font->draw("YOU THE IDEA ON HOW TO CONTROL THE GAME. TAKE A LOOK...", 96, 32);
            const struct {
                const char* key;
                const char* pad;
                int x, y;
            } lines[] = {{"K:UP ARROW", "G:-Y AXIS", 192, 56},     {"K:RETURN", "G:BUTTON#2", 368, 56},
                         {"K:LEFT ARROW", "G:-X AXIS", 144, 104}, {"K:RIGHT ARROW", "G:+X AXIS", 392, 104},
                         {"K:SPACEBAR", "G:BUTTON#1", 168, 152},  {"K:DOWN ARROW", "G:+Y AXIS", 344, 152}};
            for (const auto& l : lines) {
                // The gamepad's name goes 16 pixels, one text row, below the key's.
                kw::large_font->draw(l.key, l.x, l.y);
                kw::large_font->draw(l.pad, l.x, l.y + 16);
            }
            for (auto [x, y] : {std::pair{304, 56}, {256, 104}, {352, 104}, {304, 152}})
                kw::DrawPanel(x, y, 32, 32, 0x7777FF, 0x5B5BFF, 1);
            kw::DrawPanel(480, 56, 64, 32, 0x7777FF, 0x5B5BFF, 1);
            kw::large_font->draw("START", 492, 64);
            kw::DrawPanel(96, 152, 64, 32, 0x7777FF, 0x5B5BFF, 1);
            kw::large_font->draw("JUMP", 112, 160);
            // Each arrow sits in the square from 8 to 24 inside its 32 pixel panel. Turning goes
            // round the drawing point, so that point must be another corner for each angle: the
            // panel at 256, 104 takes 264, 112 for 0 degrees, while the one at 352, 104 takes 376,
            // 128 for 180.
            for (auto [deg, x, y] : {std::tuple{90, 328, 64}, {0, 264, 112}, {180, 376, 128}, {270, 312, 176}}) {
                plat::SetRotation(float(deg));
                kw::DrawImageFrame(arrow, float(x), float(y), 0);
            }
            // The rotation stays in force until it is set again, and the text below would be drawn
            // turned.
            plat::SetRotation(0);
            kw::large_font->draw("K: = KEYBOARD", 200, 192);
            kw::large_font->draw("G: = GAMEPAD", 360, 192);
            kw::large_font->draw("WHEN ASKED TO PRESS \"START\", PRESS THE ENTER/RETURN KEY.", 96, 216);
            kw::large_font->draw("FOR \"JUMP\", PRESS THE SPACE BAR. BOTH OF THESE KEYS WILL", 96, 232);
            kw::large_font->draw("YOU CAN ALWAYS REDEFINE THE CONTROLS AT \"CONTROL", 96, 272);
            kw::large_font->draw("PREFERENCES\" LOCATED IN THE \"OPTIONS\" MENU.", 96, 288);
            kw::large_font->draw("READ THE HELP DOCUMENT THAT CAME WITH THE GAME!", 96, 424);
        },
        88, 8, 464, 232);
    EXPECT_TRUE(Shown(88, 8, 464, 232) == want) << "the top of the page, down to the first hint";
    // The hint has 26 characters of 8 pixels, which makes the box 208 wide.
    const auto bottom = kwtest::menus::Drawn([] { kw::large_font->draw("PRESS START OR JUMP BUTTON", 208, 456); }, 208, 456,
                                      208, 16);
    EXPECT_TRUE(Shown(208, 456, 208, 16) == bottom);
}

TEST_F(Opening, EscapeLeavesTheControlsPageLikeAConfirm) {
    for (int key : {KEY_JUMP, KEY_ESCAPE}) {
        // The first round ends with frame_done set, and Frames and Settle run nothing while it is,
        // so it has to be reset for the second key.
        kw::frame_done = 0;
        kw::frame_number = kw::FRAME_CONTROLS;
        auto s = kw::MakeControlsWelcomeScreen();
        s->Enter();
        Frames(*s, 3);
        Frame(*s, {key});
        EXPECT_TRUE(kw::TransitionRunning()) << key;
        Settle(*s);
        // Settle stops when the transition is over, and it takes one more frame for the page to
        // hand over to the logo.
        Frame(*s);
        EXPECT_EQ(kw::frame_done, 1) << key;
        EXPECT_EQ(kw::frame_number, kw::FRAME_LOGO) << key;
    }
}

}  // namespace

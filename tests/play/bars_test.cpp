// The level's bars: numbers in their fields, the score bar against the peak,
// the time that blinks from 5 seconds down, and the level timer with its
// HURRY UP at 20 seconds, its beeps and the drain once the time is out.
#include <string>

#include "platform/audio_mixer.h"
#include "play/bars.h"
#include "play/poweritem.h"
#include "play/playlevel_support.h"

namespace {

using kwtest::PlayTest;

// The drawing tests set the global score, peak, world and level, pass a local play state to the
// drawing call and then read pixels back from the shared screen. What was drawn earlier stays
// there, so a test that expects black has to clear first.
class Bars : public PlayTest {
protected:
    // Whether anything but black was drawn inside the rectangle.
    static bool AnyDrawn(int x0, int y0, int w, int h) {
        // The mask drops the alpha byte, because the cleared screen is opaque black and would
        // otherwise count as drawn.
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if ((plat::Screen().At(x, y) & 0x00FFFFFFu) != 0) return true;
        return false;
    }
    static void Clear() { plat::Screen().Fill(plat::MakePixel(255, 0, 0, 0)); }
    // Red, green, blue of one pixel.
    static std::string Colour(int x, int y) {
        int a, r, g, b;
        // Screen pixels are premultiplied, so they are converted back before the channels are
        // compared. Alpha is left out of the text.
        plat::Unpremultiply(plat::Screen().At(x, y), a, r, g, b);
        return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
    }
    // The top bar and the time below it, with the score bar's place blanked.
    static plat::Pixmap TopBarWithoutScoreBar() {
        // Rows 0 to 55 take in the time as well, which starts at row 40. The blanked part is the
        // 64 by 6 pixel score bar, which the list of expected texts does not contain. Blanking it
        // on both sides leaves only the texts to compare.
        plat::Pixmap bar = plat::Screen().Crop(0, 0, 640, 56);
        for (int y = 29; y < 35; ++y)
            for (int x = 96; x < 160; ++x) bar.At(x, y) = 0;
        return bar;
    }
    // Left as constructed, with no pictures loaded, so places where only a picture would go stay
    // black.
    kw::LevelBarImages no_pictures;
};

TEST_F(Bars, NumbersAreRightAlignedAndLoseTheirFirstDigitsWhenTooLong) {
    const struct {
        int value, width;
        const char* text;
    } cases[] = {
        {5, 7, "      5"}, {9999995, 7, "9999995"}, {0, 7, "      0"}, {12345678, 7, "2345678"},
        {3, 2, " 3"},      {15, 2, "15"},           {-40, 7, "    -40"},
    };
    char buf[16];
    // The minus sign takes up width like a digit: -40 in 7 places is four spaces and three
    // characters. 12345678 is one digit too long and loses its leading 1. The buffer of 16 holds
    // the widest field, 7, and its terminator.
    for (const auto& c : cases) EXPECT_STREQ(kw::RightAligned(c.value, c.width, buf), c.text) << c.value;
}

TEST_F(Bars, TheScoreBarMeasuresTheScoreAgainstItsPeak) {
    const struct {
        int score, peak, width;
        bool low, beep;
    } cases[] = {
        {100, 100, 64, false, false}, {51, 100, 32, false, false}, {26, 100, 16, false, false},
        {25, 100, 16, true, true},    {1, 100, 0, true, true},      {0, 100, 0, true, false},
        {0, 0, 0, true, false},  // no peak: an empty red bar, never a NaN
    };
    // The width is the score's share of 64 pixels, cut down: 51 of 100 gives 32.64, so 32. The bar
    // turns low at a quarter of the peak, so 25 is low and 26 is not, though both are 16 wide. The
    // beep also needs a score above 0: a score of 1 beeps with a bar of width 0.
    for (const auto& c : cases) {
        const kw::ScoreBarLook look = kw::ScoreBarFor(c.score, c.peak);
        EXPECT_EQ(look.width, c.width) << c.score << "/" << c.peak;
        EXPECT_EQ(look.low, c.low) << c.score << "/" << c.peak;
        EXPECT_EQ(look.beep, c.beep) << c.score << "/" << c.peak;
    }
}

TEST_F(Bars, TheBarIsDrawnWhiteThenRedAndTheWarningSoundsOncePerFall) {
    LoadSoundEffects();
    // One state serves the whole test, because it remembers between draws whether the warning has
    // already sounded.
    kw::LevelPlayState state;
    kw::peak_score = 1000;
    kw::score = 600;
    Clear();
    kw::DrawLevelBars(no_pictures, state);
    EXPECT_EQ(Colour(96 + 37, 31), "255,255,255");  // trunc(0.6 * 64) = 38 pixels
    EXPECT_EQ(Colour(96 + 38, 31), "0,0,0");
    EXPECT_FALSE(SoundPlaying(10));

    kw::score = 200;
    Clear();
    kw::DrawLevelBars(no_pictures, state);
    EXPECT_EQ(Colour(96, 31), "255,0,0");
    // 200 of 1000 gives 12.8, so 12 pixels: columns 96 to 107 are red and 108 is the first black
    // one.
    EXPECT_EQ(Colour(96 + 12, 31), "0,0,0");
    EXPECT_TRUE(SoundPlaying(10));
    // Without this the first warning might still be playing and pass for a second one.
    SilenceSounds();
    kw::DrawLevelBars(no_pictures, state);
    EXPECT_FALSE(SoundPlaying(10)) << "once per fall";

    kw::score = 900;
    // This draw at a high score is needed: the fall is noticed while drawing, so going straight
    // from 200 to 100 would be the same fall.
    kw::DrawLevelBars(no_pictures, state);
    kw::score = 100;
    kw::DrawLevelBars(no_pictures, state);
    EXPECT_TRUE(SoundPlaying(10)) << "the next fall warns again";

    // A score of 0, or a level without a peak, draws nothing and stays quiet.
    SilenceSounds();
    // Ready to warn again, so the silence below comes from the score of 0 and not from a warning
    // already given.
    state.score_bar_alarm = false;
    for (int peak : {1000, 0}) {
        kw::score = 0;
        kw::peak_score = peak;
        Clear();
        kw::DrawLevelBars(no_pictures, state);
        EXPECT_FALSE(AnyDrawn(96, 29, 64, 6)) << peak;
        EXPECT_FALSE(SoundPlaying(10)) << peak;
    }
}

TEST_F(Bars, TheTimeBlinksFromFiveSecondsDownUnlessPaused) {
    kw::LevelPlayState state;
    kw::peak_score = kw::score = 100;
    const struct {
        int time, frames, paused;
        bool shown;
    } cases[] = {
        {6, 7, 0, true}, {5, 4, 0, true}, {5, 5, 0, false}, {3, 19, 0, false},
        {3, 20, 0, true}, {3, 7, 1, true}, {0, 52, 0, true}, {0, 58, 0, false},
    };
    // The frames fit a rhythm of five shown and five hidden: 4, 20 and 52 fall in a shown part, 5,
    // 19 and 58 in a hidden one. Frame 7 would be hidden, but it shows at 6 seconds because the
    // blinking has not begun, and at 3 seconds because the game is paused.
    for (const auto& c : cases) {
        state.time_left = c.time;
        state.second_frames = c.frames;
        state.paused = c.paused;
        Clear();
        kw::DrawLevelBars(no_pictures, state);
        EXPECT_EQ(AnyDrawn(300, 40, 40, 16), c.shown) << c.time << "s, frame " << c.frames;
    }
    // The secret room and the boss level show the infinity picture (none
    // here) instead of a number.
    state.time_left = 100;
    state.second_frames = 0;
    state.in_secret_room = 1;
    Clear();
    kw::DrawLevelBars(no_pictures, state);
    EXPECT_FALSE(AnyDrawn(300, 40, 40, 16));
    // Switched off again so that world 15, level 10 alone accounts for the missing number.
    state.in_secret_room = 0;
    kw::current_world = 15;
    kw::current_level = 10;
    Clear();
    kw::DrawLevelBars(no_pictures, state);
    EXPECT_FALSE(AnyDrawn(300, 40, 40, 16));
}

TEST_F(Bars, ASecondLastsSixtyOneStepsAndHurryUpComesAtTwenty) {
    LoadSoundEffects();
    kw::LevelPlayState state;
    state.time_left = 21;
    // Sixty steps only count frames up to 60. The next one sets the count back to 0 and takes the
    // second off, which makes 61 steps to a second.
    for (int i = 0; i < 60; ++i) kw::StepLevelTimer(state);
    EXPECT_EQ(state.time_left, 21);
    EXPECT_EQ(state.second_frames, 60);
    EXPECT_EQ(CountOf<kw::HurryUp>(), 0);
    kw::StepLevelTimer(state);
    EXPECT_EQ(state.time_left, 20);
    EXPECT_EQ(state.second_frames, 0);
    EXPECT_EQ(CountOf<kw::HurryUp>(), 1);
    EXPECT_TRUE(SoundPlaying(21));

    // The beeps: one in each second from 5 down to 1, none before.
    SilenceSounds();
    int beeps = 0;
    // From 20 with the frame count at 0 this takes 20 * 61 = 1220 steps. The sound is looked at
    // only on a step that changes the second, and silenced once counted, so one long beep is not
    // counted twice.
    while (state.time_left > 0) {
        const int before = state.time_left;
        kw::StepLevelTimer(state);
        if (state.time_left != before && SoundPlaying(31)) {
            ++beeps;
            EXPECT_LE(state.time_left, 5);
            SilenceSounds();
        }
    }
    EXPECT_EQ(beeps, 5);
    EXPECT_FLOAT_EQ(plat::audio_internal::ChannelRate(kw::music->musicChannel), 0.5f) << "the music slows down";
    // The effects are not updated in this test, so a second band would show up as a count of 2.
    EXPECT_EQ(CountOf<kw::HurryUp>(), 1) << "only one band";
}

TEST_F(Bars, OutOfTimeTheScoreDrainsFasterAndFaster) {
    kw::LevelPlayState state;
    state.time_left = 0;
    kw::score = 2000;
    // The drain starts on the 60th step. Steps 60 to 119 take 5 each (2000 to 1700), steps 120 to
    // 179 take 10 each (to 1100), and step 180 is the first to take 15, leaving 1085.
    for (int i = 0; i < 59; ++i) kw::StepLevelTimer(state);
    EXPECT_EQ(kw::score, 2000);
    for (int i = 0; i < 60; ++i) kw::StepLevelTimer(state);
    EXPECT_EQ(kw::score, 2000 - 60 * 5);
    for (int i = 0; i < 60; ++i) kw::StepLevelTimer(state);
    EXPECT_EQ(kw::score, 2000 - 60 * 5 - 60 * 10);
    kw::StepLevelTimer(state);
    EXPECT_EQ(kw::score, 2000 - 60 * 15 - 15);
    // Until nothing is left; the level's clamp catches the overshoot.
    for (int i = 0; i < 200; ++i) kw::StepLevelTimer(state);
    EXPECT_LE(kw::score, 0);
    // The time stays at 0 and does not run on below it.
    EXPECT_EQ(state.time_left, 0);
}

}  // namespace

// The top bar's texts, each in its field: the bars drawn by the level against
// the same texts drawn one by one where they belong.
TEST_F(Bars, EveryTextOfTheTopBarStandsInItsField) {
    struct Text {
        bool small;
        const char* text;
        int x, y;
    };
    // The texts in the middle start at 320 less 4 pixels a character, which keeps them centred:
    // the time at 308, 312 or 316 for three, two or one digits, "ICE CAVE" at 288 and "SECRET
    // ROOM" at 276. A case that expects no time simply leaves it out of its list.
    const struct {
        const char* what;
        int world, level, score, peak, best, time, frames, secret;
        std::vector<Text> want;
    } cases[] = {
        {"an ordinary level", 3, 7, 5, 1234567, 9999995, 100, 0, 0,
         {{false, "      5", 20, 16}, {true, "1234567", 96, 12}, {false, "9999995", 564, 16},
          {false, " 3", 488, 16}, {false, "ICE CAVE", 288, 16}, {false, "07", 512, 16}, {false, "100", 308, 40}}},
        {"level 10 of a two-digit world, 99 seconds", 12, 10, 123, 456, 98765, 99, 0, 0,
         {{false, "    123", 20, 16}, {true, "    456", 96, 12}, {false, "  98765", 564, 16},
          {false, "12", 488, 16}, {false, "ICE CAVE", 288, 16}, {false, "10", 512, 16}, {false, "99", 312, 40}}},
        {"a score too long for its field keeps its last digits", 1, 1, 12345678, 12345678, 0, 5, 3, 0,
         {{false, "2345678", 20, 16}, {true, "2345678", 96, 12}, {false, "      0", 564, 16},
          {false, " 1", 488, 16}, {false, "ICE CAVE", 288, 16}, {false, "01", 512, 16}, {false, "5", 316, 40}}},
        {"the secret room, no time but the infinity picture", 4, 2, 700, 900, 800, 100, 0, 1,
         {{false, "    700", 20, 16}, {true, "    900", 96, 12}, {false, "    800", 564, 16},
          {false, " 4", 488, 16}, {false, "SECRET ROOM", 276, 16}, {false, "SR", 512, 16}}},
        {"the blinking time in its dark phase", 2, 5, 60, 60, 60, 4, 6, 0,
         {{false, "     60", 20, 16}, {true, "     60", 96, 12}, {false, "     60", 564, 16},
          {false, " 2", 488, 16}, {false, "ICE CAVE", 288, 16}, {false, "05", 512, 16}}},
    };
    for (const auto& c : cases) {
        kw::current_world = c.world;
        kw::current_level = c.level;
        // Worlds and levels count from 1, the name table from 0.
        kw::level_names[c.world - 1][c.level - 1] = "ICE CAVE";
        kw::score = c.score;
        kw::peak_score = c.peak;
        kw::shown_best_score = c.best;
        kw::LevelPlayState state;
        state.time_left = c.time;
        state.second_frames = c.frames;
        state.in_secret_room = c.secret;

        Clear();
        // The expected picture is drawn first and copied off the screen before the real bars are
        // drawn over a cleared one.
        for (const Text& t : c.want) (t.small ? kw::small_font : kw::large_font)->draw(t.text, t.x, t.y);
        const plat::Pixmap want = TopBarWithoutScoreBar();
        Clear();
        kw::DrawLevelBars(no_pictures, state);
        // All pixels of the strip are compared, so a text too many fails just as a missing or
        // shifted one does.
        EXPECT_TRUE(TopBarWithoutScoreBar().pixels == want.pixels) << c.what;
    }
}

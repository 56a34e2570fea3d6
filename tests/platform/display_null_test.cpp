// The headless back end and the display calls both back ends share: flip
// hooks, scripted input and its frame alignment, picture captures, the frame
// limit, the virtual clock and message boxes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/display_backend.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/raster.h"
#include "platform/system.h"
#include "support/temp_dir.h"

namespace {

// Drives the headless display through its public calls and checks the pictures, counts, key
// states, files and stderr text that result. The fixture selects the null back end afresh for each
// test; a test that needs a script, shots or a limit calls Start again with its own options, and
// does so before it adds hooks, because Start clears them. State is read either inside a flip
// hook, while a picture is being made, or after Flip returns. The last tests use no fixture and
// hand plain numbers or text to the scaling, pacing and message functions.
constexpr int SPACE = 32;  // the jump key of the default bindings

// Goes by whether stat succeeds, so a folder also counts, and a path that cannot be reached counts
// as missing.
bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Back end, hooks and cost recorder belong to the whole process, not to a test object, so they are
// reset at both ends of a test.
class NullDisplay : public ::testing::Test {
protected:
    void SetUp() override { Start({}); }
    // Hooks and recorders capture locals of the test body by reference. Those locals are gone by
    // now, so a callback left in place would write to dead memory at the next test's first Flip.
    void TearDown() override {
        plat::ClearFlipHooks();
        plat::SetFrameCostRecorder(nullptr);
        plat::SelectBackend(plat::BackendKind::Null);
    }
    // Selecting comes before initialising and opening, so the options are in place when the
    // display opens. A second call within a test starts over, with no hooks and the picture count
    // at 0. It returns void because ASSERT_TRUE needs that.
    void Start(const plat::NullOptions& options) {
        plat::ClearFlipHooks();
        plat::SelectBackend(plat::BackendKind::Null, options);
        plat::InitBackend();
        ASSERT_TRUE(plat::OpenDisplay(640, 480, 0, 60));
    }
    // Uses EXPECT_TRUE because the ASSERT forms cannot be used in a function that returns a value.
    // A bad script therefore fails the test but still hands back whatever is in out.
    static std::vector<std::uint8_t> Script(const std::string& text) {
        std::vector<std::uint8_t> out;
        std::string error;
        EXPECT_TRUE(plat::ParseInputScript(text, out, &error)) << error;
        return out;
    }
};

TEST_F(NullDisplay, OpensA640By480DisplayWithoutADevice) {
    EXPECT_EQ(plat::CurrentBackend(), plat::BackendKind::Null);
    EXPECT_TRUE(plat::DisplayIsOpen());
    EXPECT_EQ(plat::DisplayWidth(), 640);
    EXPECT_EQ(plat::DisplayHeight(), 480);
    EXPECT_EQ(plat::Screen().width, 640);
    EXPECT_EQ(plat::Screen().height, 480);
    EXPECT_GT(plat::DesktopDepth(), 0);
    // There is no window or pointer for these calls to act on; the check is that they return and
    // leave the display in order.
    plat::HideMouse();
    plat::SetAppTitle("Kip Wren (V 1.0)");
    plat::SetWindowIconFromAsset("incbin::no-such-icon.png");  // nothing to carry it headless
    plat::SetScreenSaverInhibited(true);
    plat::CloseDisplay();
    EXPECT_FALSE(plat::DisplayIsOpen());
    EXPECT_TRUE(plat::OpenDisplay(640, 480, 32, 60)) << "full screen headless is the same display";
    // A width of 0 is refused, even while a display is already open.
    EXPECT_FALSE(plat::OpenDisplay(0, 480, 0, 60));
}

TEST_F(NullDisplay, FlipHooksRunInPriorityOrderThenInTheOrderAdded) {
    std::string order;
    // Lower numbers run first and ties keep the order of adding: -1 gives b and e, 0 gives d, 5
    // gives a and c, hence "bedac".
    plat::AddFlipHook(5, [&] { order += "a"; });
    plat::AddFlipHook(-1, [&] { order += "b"; });
    plat::AddFlipHook(5, [&] { order += "c"; });
    plat::AddFlipHook(0, [&] { order += "d"; });
    plat::AddFlipHook(-1, [&] { order += "e"; });
    plat::Flip();
    EXPECT_EQ(order, "bedac");
    plat::Flip();
    EXPECT_EQ(order, "bedacbedac");
    plat::ClearFlipHooks();
    plat::Flip();
    EXPECT_EQ(order, "bedacbedac");
    // The third Flip ran no hook, yet its picture counts.
    EXPECT_EQ(plat::PresentedFrames(), 3);
}

TEST_F(NullDisplay, HooksRunBeforeThePictureIsShownAndCountIt) {
    // Starts at -1 so that a hook that never ran cannot pass for the expected count of 0.
    long seen_during_hook = -1;
    plat::AddFlipHook(0, [&] {
        seen_during_hook = plat::PresentedFrames();
        plat::Screen().At(10, 20) = plat::MakePixel(255, 1, 2, 3);
    });
    EXPECT_EQ(plat::LastPresentedPixels(), nullptr) << "nothing presented yet";
    plat::Flip();
    EXPECT_EQ(seen_during_hook, 0) << "the picture is not yet presented while the hooks run";
    EXPECT_EQ(plat::PresentedFrames(), 1);
    const auto* shown = plat::LastPresentedPixels();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->size(), 640u * 480u);
    // Pixels lie row by row, so column 10 of row 20 is at index 20 * 640 + 10 = 12810.
    EXPECT_EQ((*shown)[20 * 640 + 10], plat::MakePixel(255, 1, 2, 3)) << "what a hook draws is in the picture";
}

TEST_F(NullDisplay, HooksAddedOrClearedWhileTheyRunTakeEffectAfterTheRun) {
    std::string order;
    plat::AddFlipHook(0, [&] {
        order += "a";
        // The size is 1 only in the first run, so the new hook is added once. Its priority of -5
        // puts it ahead of "a" from the second picture on, which turns "ab" into "ab" + "nab".
        if (order.size() == 1) plat::AddFlipHook(-5, [&] { order += "n"; });
    });
    plat::AddFlipHook(1, [&] { order += "b"; });
    plat::Flip();
    EXPECT_EQ(order, "ab") << "a hook added during the run starts with the next picture";
    plat::Flip();
    EXPECT_EQ(order, "abnab");

    order.clear();
    plat::ClearFlipHooks();
    plat::AddFlipHook(0, [&] {
        order += "x";
        // The hook clears the list it is being called from and then goes on using its captured
        // reference, so the callable must outlive the clear until it returns.
        plat::ClearFlipHooks();
        plat::AddFlipHook(0, [&] { order += "y"; });
    });
    plat::AddFlipHook(1, [&] { order += "z"; });
    plat::Flip();
    EXPECT_EQ(order, "x") << "after a clear the rest of the run is skipped";
    plat::Flip();
    EXPECT_EQ(order, "xy") << "a hook added after the clear stays";
}

TEST_F(NullDisplay, AHookThatEndsTheProgramLeavesTheHooksUsable) {
    int runs = 0;
    plat::AddFlipHook(0, [&] {
        // End leaves from inside a hook, in the middle of Flip. The second Flip is made outside
        // RunProgram and must run the hook again; runs is then 2, so End is not called a second
        // time.
        if (++runs == 1) plat::End(0);
    });
    EXPECT_EQ(plat::RunProgram([] { plat::Flip(); }), 0);
    plat::Flip();
    EXPECT_EQ(runs, 2);
}

// Entry i of the script is held while the game makes presented picture i + 1:
// the hooks of presented frame n (from 1) see entry n - 1.
TEST_F(NullDisplay, ScriptEntriesReachTheHooksOfTheirOwnFrame) {
    plat::NullOptions options;
    // Expands to nine entries: three empty, J, two empty, J, J, one empty. The tenth Flip below
    // runs past the end of the script, where nothing is held.
    options.script = Script("3 -\n1 J\n2 -\n2 J\n1 -\n");
    Start(options);
    std::vector<int> down, hits;
    plat::AddFlipHook(0, [&] {
        down.push_back(plat::KeyDown(SPACE) ? 1 : 0);
        // KeyHit hands out the presses since it was last asked, so the hook asks once per picture.
        // In frames 7 and 8 the key is down twice but gives 1 and then 0.
        hits.push_back(plat::KeyHit(SPACE));
    });
    for (int i = 0; i < 10; ++i) plat::Flip();
    EXPECT_EQ(down, (std::vector<int>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0}));
    EXPECT_EQ(hits, (std::vector<int>{0, 0, 0, 1, 0, 0, 1, 0, 0, 0}))
        << "a press of one frame is one hit, and a held key is not hit again";
}

TEST_F(NullDisplay, CodeBetweenFlipsSeesTheEntryOfTheFrameItIsMaking) {
    plat::NullOptions options;
    options.script = Script("1 -\n1 L\n1 R\n");
    Start(options);
    plat::Flip();  // presented frame 1; entry 1 now in effect for frame 2
    // 37 and 39 are the virtual-key codes of the left and right arrows. Entry 0 was empty, so the
    // first Flip moves on to entry 1, which holds L.
    EXPECT_TRUE(plat::KeyDown(37));
    EXPECT_FALSE(plat::KeyDown(39));
    plat::Flip();
    EXPECT_FALSE(plat::KeyDown(37));
    EXPECT_TRUE(plat::KeyDown(39));
    plat::Flip();
    EXPECT_FALSE(plat::KeyDown(39)) << "past the end of the script nothing is held";
}

TEST_F(NullDisplay, EveryScriptButtonPressesItsDefaultKey) {
    struct Case {
        const char* letter;
        int vk;
    };
    // The numbers are virtual-key codes: 37 to 40 for the arrows, 32 for space, 13 for Enter and
    // 27 for Escape.
    const Case cases[] = {{"U", 38}, {"D", 40}, {"L", 37}, {"R", 39}, {"J", 32}, {"S", 13}, {"E", 27}};
    for (const Case& c : cases) {
        plat::NullOptions options;
        options.script = Script(std::string("1 ") + c.letter + "\n");
        Start(options);
        bool down = false;
        int hits = 0;
        int others = 0;
        // The hook refers to variables of this loop pass. The Start at the top of the next pass
        // clears it before another Flip can call it.
        plat::AddFlipHook(0, [&] {
            down = plat::KeyDown(c.vk);
            hits = plat::KeyHit(c.vk);
            // Goes through all 256 codes, so a button that also pressed a second key would be
            // noticed.
            for (int vk = 0; vk < 256; ++vk)
                if (vk != c.vk && plat::KeyDown(vk)) ++others;
        });
        plat::Flip();
        EXPECT_TRUE(down) << c.letter;
        EXPECT_EQ(hits, 1) << c.letter;
        EXPECT_EQ(others, 0) << c.letter;
    }
}

TEST_F(NullDisplay, TheFirstEntrySurvivesAFlushDuringStartUp) {
    plat::NullOptions options;
    options.script = Script("2 J\n");
    Start(options);
    plat::FlushKeys();  // start-up clears the keyboard before the first picture
    int hits = 0;
    bool down = false;
    plat::AddFlipHook(0, [&] {
        down = plat::KeyDown(SPACE);
        hits += plat::KeyHit(SPACE);
    });
    plat::Flip();
    EXPECT_TRUE(down);
    // Entry 0 belongs to the first picture, so a flush before that picture must use up neither the
    // held state nor the hit.
    EXPECT_EQ(hits, 1);
}

TEST_F(NullDisplay, AButtonHeldThroughAFlushCountsAgainOnlyWhenPressedAnew) {
    plat::NullOptions options;
    // Gives J for frames 1 to 4, nothing for frame 5 and J for frame 6. The flush after frame 1
    // drops the key, and it stays up in frames 2 to 4 although the script still holds it. Only the
    // release in frame 5 lets the press in frame 6 count; frame 7 is past the end.
    options.script = Script("4 J\n1 -\n1 J\n");
    Start(options);
    std::vector<int> down;
    plat::AddFlipHook(0, [&] { down.push_back(plat::KeyDown(SPACE) ? 1 : 0); });
    plat::Flip();
    plat::FlushKeys();  // as a screen change does
    for (int i = 0; i < 6; ++i) plat::Flip();
    EXPECT_EQ(down, (std::vector<int>{1, 0, 0, 0, 0, 1, 0}));
}

TEST_F(NullDisplay, ShotsSaveThePicturesOfTheirFrames) {
    kwtest::TempDir dir;
    plat::NullOptions options;
    // Shots are keyed by the number of the presented picture, counted from 1.
    options.shots[2] = dir.path() + "/two.png";
    options.shots[4] = dir.path() + "/four.png";
    Start(options);
    for (int frame = 1; frame <= 5; ++frame) {
        plat::Screen().Fill(plat::MakePixel(255, 0, 0, 0));
        // Each picture carries one marker, in the column of its own number and with its own green
        // value: 80 for frame 2, 160 for frame 4. A shot taken one frame early or late would show
        // the wrong marker.
        plat::Screen().At(frame, 7) = plat::MakePixel(255, 200, 40 * frame, 9);
        plat::Flip();
    }
    for (int frame : {2, 4}) {
        plat::Pixmap shot;
        std::string error;
        ASSERT_TRUE(plat::LoadPngFile(options.shots[frame], shot, nullptr, &error)) << error;
        ASSERT_EQ(shot.width, 640);
        ASSERT_EQ(shot.height, 480);
        EXPECT_EQ(shot.At(frame, 7), plat::MakePixel(255, 200, 40 * frame, 9)) << frame;
        for (int other = 1; other <= 5; ++other) {
            if (other == frame) continue;
            // Fill wiped the earlier markers, so the other columns must be black; this catches a
            // shot that mixes two pictures.
            EXPECT_EQ(shot.At(other, 7), plat::MakePixel(255, 0, 0, 0)) << frame;
        }
    }
    EXPECT_FALSE(FileExists(dir.path() + "/three.png"));
}

TEST_F(NullDisplay, APictureIsShownOpaque) {
    plat::Screen().At(0, 0) = plat::MakePixel(128, 100, 50, 0);  // premultiplied, half covered
    plat::Flip();
    // Only the alpha is raised to 255. The colour is already premultiplied, so 100 stays 100; it
    // is neither multiplied by the alpha again (about 50) nor divided by it (about 199).
    EXPECT_EQ((*plat::LastPresentedPixels())[0], plat::MakePixel(255, 100, 50, 0));
}

TEST_F(NullDisplay, AShotThatCannotBeWrittenEndsTheRunWithAnError) {
    kwtest::TempDir dir;
    plat::NullOptions options;
    // The folders in this path do not exist, so the file cannot be created.
    options.shots[1] = dir.path() + "/missing/folder/shot.png";
    Start(options);
    testing::internal::CaptureStderr();
    const int code = plat::RunProgram([] { plat::Flip(); });
    const std::string err = testing::internal::GetCapturedStderr();
    // The failed shot ends the run from within Flip, and RunProgram passes the status on. The
    // message has to name the file that could not be written.
    EXPECT_EQ(code, 255);
    EXPECT_NE(err.find("shot.png"), std::string::npos) << err;
}

TEST_F(NullDisplay, TheFrameLimitEndsTheProgramWithStatusZero) {
    plat::NullOptions options;
    options.frame_limit = 3;
    Start(options);
    int hook_runs = 0;
    plat::AddFlipHook(0, [&] { ++hook_runs; });
    long flips_returned = 0;
    const int code = plat::RunProgram([&] {
        // Has no exit of its own; the frame limit is what ends it. The third Flip does not return,
        // so the line after it is reached only twice.
        for (;;) {
            plat::Flip();
            ++flips_returned;
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(plat::PresentedFrames(), 3);
    EXPECT_EQ(hook_runs, 3);
    EXPECT_EQ(flips_returned, 2) << "the third picture is presented, then the program ends";
}

TEST_F(NullDisplay, TheFrameLimitComesAfterTheLastShot) {
    kwtest::TempDir dir;
    plat::NullOptions options;
    options.frame_limit = 2;
    // Picture 2 is both the last one allowed and the one to save, so the file must be written
    // before the limit ends the program.
    options.shots[2] = dir.path() + "/last.png";
    Start(options);
    EXPECT_EQ(plat::RunProgram([] {
                  for (;;) plat::Flip();
              }),
              0);
    EXPECT_TRUE(FileExists(options.shots[2]));
}

TEST_F(NullDisplay, TheClockAdvancesASixtiethOfASecondPerPictureExactly) {
    std::vector<std::int64_t> steps;
    std::int64_t last = plat::Millisecs();
    const std::int64_t start = last;
    for (int i = 0; i < 6; ++i) {
        plat::Flip();
        // Reading the clock twice in a row is fine here, as it moves with the pictures and not
        // with real time.
        steps.push_back(plat::Millisecs() - last);
        last = plat::Millisecs();
    }
    // After n pictures the clock stands at n * 1000 / 60 rounded down: 16, 33, 50, 66, 83, 100.
    // The differences are the steps expected here.
    EXPECT_EQ(steps, (std::vector<std::int64_t>{16, 17, 17, 16, 17, 17}));
    for (int i = 6; i < 600; ++i) plat::Flip();
    // Adding a fixed 16 or 17 ms per picture would give 9600 or 10200 instead.
    EXPECT_EQ(plat::Millisecs() - start, 10000) << "600 pictures are 10 seconds, without drift";
}

TEST_F(NullDisplay, ChoosingTheBackEndAgainStartsTheCountAfresh) {
    plat::Flip();
    plat::Flip();
    EXPECT_EQ(plat::PresentedFrames(), 2);
    // The other tests rely on this when they call Start and then number their pictures from 1.
    Start({});
    EXPECT_EQ(plat::PresentedFrames(), 0);
}

TEST_F(NullDisplay, TheCostRecorderGetsOneValueBetweenEachPairOfFlips) {
    std::vector<double> costs;
    plat::SetFrameCostRecorder([&](double us) { costs.push_back(us); });
    for (int i = 0; i < 5; ++i) plat::Flip();
    ASSERT_EQ(costs.size(), 4u) << "the first Flip has no frame before it";
    // The values are measured times, so no more than a lower bound can be checked.
    for (double us : costs) EXPECT_GE(us, 0.0);
    plat::SetFrameCostRecorder(nullptr);
    plat::Flip();
    EXPECT_EQ(costs.size(), 4u);
}

TEST_F(NullDisplay, SimulatedJoysticksAreAttachedWithNothingPressed) {
    plat::NullOptions options;
    options.joysticks = 1;
    Start(options);
    EXPECT_EQ(plat::JoyCount(), 1);
    for (int b = 0; b < 16; ++b) EXPECT_FALSE(plat::JoyDown(b));
    EXPECT_FLOAT_EQ(plat::JoyAxis(0), 0.0f);
    // -1 is the centred hat. 0 would not do for that, since positions are fractions of a turn that
    // start at 0.
    EXPECT_FLOAT_EQ(plat::JoyHat(), -1.0f);
    Start({});
    EXPECT_EQ(plat::JoyCount(), 0);
}

TEST_F(NullDisplay, MessageBoxesAreLoggedAndConfirmAnswersTheDefault) {
    testing::internal::CaptureStderr();
    plat::Notify("Cannot display game in fullscreen.");
    // The second argument marks the text as serious, which changes the prefix from "Notice" to
    // "Error".
    plat::Notify("Cannot load audio driver.", true);
    EXPECT_TRUE(plat::Confirm("Go on?\rReally?"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Notice: Cannot display game in fullscreen."), std::string::npos) << err;
    EXPECT_NE(err.find("Error: Cannot load audio driver."), std::string::npos) << err;
    EXPECT_NE(err.find("Go on?\nReally?"), std::string::npos) << "a carriage return breaks the line: " << err;
    EXPECT_EQ(err.find('\r'), std::string::npos);

    plat::NullOptions options;
    // Makes Confirm answer no without anyone to ask; the log then shows "Cancel" as the answer.
    options.confirm_answer = false;
    Start(options);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(plat::Confirm("Continue anyways?"));
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Continue anyways?"), std::string::npos) << err;
    EXPECT_NE(err.find("Cancel"), std::string::npos) << err;
}

// ---- pieces of the window back end that need no device -------------------------

TEST(WindowScaling, WholeFactorsWhereTheyFitWithBlackBars) {
    using plat::backend::FitPicture;
    struct Case {
        int out_w, out_h;
        int x, y, w, h;
        bool whole;
    };
    // The factor is the smaller of the two ratios, cut to a whole number when it is at least 1.
    // For 1920x1080 these are 3 and 2.25, so 2: a picture of 1280x960 with bars of 320 and 60.
    // 1279x959 just misses 2 and falls back to 1, its odd half pixel rounded down. Below 1 the
    // exact ratio is used: 600 / 640 gives 600x450 with bars of 15.
    const Case cases[] = {
        {640, 480, 0, 0, 640, 480, true},       {1280, 960, 0, 0, 1280, 960, true},
        {1920, 1080, 320, 60, 1280, 960, true}, {1279, 959, 319, 239, 640, 480, true},
        {2000, 480, 680, 0, 640, 480, true},    {320, 240, 0, 0, 320, 240, false},
        {600, 480, 0, 15, 600, 450, false},     {640, 300, 120, 0, 400, 300, false},
    };
    for (const Case& c : cases) {
        const auto r = FitPicture(c.out_w, c.out_h, 640, 480);
        EXPECT_EQ(r.x, c.x) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(r.y, c.y) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(r.w, c.w) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(r.h, c.h) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(r.whole_factor, c.whole) << c.out_w << "x" << c.out_h;
    }
    EXPECT_EQ(FitPicture(0, 0, 640, 480).w, 0) << "a minimised window shows nothing";
}

TEST(FramePacing, WaitsForEachDeadlineExactlyOverTime) {
    plat::backend::FramePacer pacer(60);
    constexpr std::int64_t MS = 1000000;
    // An arbitrary start well away from 0, so that deadlines must count from the first picture and
    // not from the clock's zero.
    std::int64_t now = 5000 * MS;
    EXPECT_EQ(pacer.WaitBeforePresent(now), 0) << "the first picture starts the schedule";
    // Frames that take no time wait out whole periods; 60 of them are 1 s.
    std::int64_t waited = 0;
    for (int i = 0; i < 60; ++i) {
        const std::int64_t w = pacer.WaitBeforePresent(now);
        EXPECT_GE(w, 16 * MS);
        EXPECT_LE(w, 17 * MS);
        waited += w;
        // Stands in for the sleep: the next call comes exactly when the wait is over.
        now += w;
    }
    // A period is 16666666.67 ns. Sixty periods cut to whole nanoseconds would add up to 40 ns
    // less than a second, so the deadlines must be worked out without piling up that rounding.
    EXPECT_EQ(waited, 1000 * MS);
}

TEST(FramePacing, ASlowFrameIsMadeUpAndAFarLateOneStartsAgain) {
    plat::backend::FramePacer pacer(60);
    constexpr std::int64_t MS = 1000000;
    std::int64_t now = 0;
    pacer.WaitBeforePresent(now);
    now += 25 * MS;  // frame 1 took 25 ms: no wait, frame 2 still due at 33.3 ms
    EXPECT_EQ(pacer.WaitBeforePresent(now), 0);
    // The wait is 8.3 ms, shorter than a period, which brings the pictures back onto the original
    // schedule.
    EXPECT_EQ(pacer.WaitBeforePresent(now), 33333333 - 25 * MS);
    // The third deadline was at 50 ms, so this frame is about 483 ms late, far too much to make
    // up.
    now = 33333333 + 500 * MS;  // stalled for half a second
    EXPECT_EQ(pacer.WaitBeforePresent(now), 0);
    // The schedule restarted at the stalled frame: the next is a period later,
    // not a rush of thirty pictures.
    EXPECT_EQ(pacer.WaitBeforePresent(now), 16666666);
}

TEST(MessageBoxTexts, CarriageReturnsBreakLines) {
    using plat::backend::MessageBoxText;
    EXPECT_EQ(MessageBoxText("a\rb"), "a\nb");
    // A carriage return followed by a newline is one break, not two.
    EXPECT_EQ(MessageBoxText("a\r\nb"), "a\nb");
    EXPECT_EQ(MessageBoxText("a\nb\r"), "a\nb\n");
    EXPECT_EQ(MessageBoxText("plain"), "plain");
}

}  // namespace

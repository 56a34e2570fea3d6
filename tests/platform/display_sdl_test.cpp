// The SDL back end, run on SDL's dummy video driver (no desktop needed). The
// tests push SDL events and attach SDL virtual joysticks to drive it; a test
// skips when this SDL cannot give what it needs.
#include <gtest/gtest.h>

#if __has_include(<SDL2/SDL.h>)
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/display.h"
#include "platform/display_backend.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/system.h"

namespace {

// Sets an environment variable for the life of the object, then puts the
// old value back.
class ScopedEnv {
public:
    // A null value removes the variable. The old value is copied into a string before the change,
    // because the pointer from getenv may no longer hold it once setenv or unsetenv has run.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    // Empty when the variable was not set at all, so the destructor can tell that apart from a
    // variable set to an empty string, and unsets it instead of setting it.
    std::optional<std::string> old_;
};

// The environment members are built before SetUp and destroyed after TearDown, so both the start
// and the shutdown of SDL video happen under the dummy driver settings. Tests that need another
// driver nest a further ScopedEnv, which is undone before TearDown.
class SdlDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        // The test program stays interruptible (SDL would turn Ctrl+C into a
        // quit event that nobody reads here).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // SDL picks its video driver when its video subsystem starts, so video still running from
        // earlier would ignore the variables set here.
        plat::backend::ShutdownSdlVideo();
        plat::ClearFlipHooks();
        plat::SelectBackend(plat::BackendKind::Sdl);
        plat::InitBackend();
    }
    // Runs after skips and failed assertions too. The flip hooks must go because the tests'
    // lambdas hold references to locals that have died by now, and a later Flip would write
    // through them.
    void TearDown() override {
        plat::CloseDisplay();
        plat::backend::ShutdownSdlVideo();
        plat::ClearFlipHooks();
        plat::SelectBackend(plat::BackendKind::Null);
    }
    // The dummy driver, and no desktop that a message box could reach.
    ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};
    ScopedEnv x11_{"DISPLAY", nullptr};
    ScopedEnv wayland_{"WAYLAND_DISPLAY", nullptr};

    // Finds the back end's window without a handle from it: SDL numbers windows upward from 1 and
    // gives null for an id not in use, so the lowest live one is returned. Null means no window is
    // open, which the close check relies on.
    static SDL_Window* OurWindow() {
        for (Uint32 id = 1; id < 10000; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
        return nullptr;
    }
    static void Push(const SDL_Event& e) {
        // SDL_PushEvent takes a non-const event and stamps the time into it, so the caller's event
        // is left as it was and can be pushed again. A return of 1 means queued; 0 means an event
        // filter dropped it.
        SDL_Event copy = e;
        ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
    }
    // Only the scancode is filled in and keysym.sym stays 0, so a back end that looked keys up by
    // symbol instead of position would fail the key tests.
    static SDL_Event Key(Uint32 type, SDL_Scancode sc, int repeat = 0) {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = Uint8(repeat);
        e.key.keysym.scancode = sc;
        return e;
    }
};

TEST_F(SdlDisplay, OpensAWindowOf640By480AndPresentsThroughTheHooks) {
    plat::SetAppTitle("Kip Wren (V 1.0)");
    // Depth 0 asks for a window; the full-screen test passes the desktop's depth instead.
    if (!plat::OpenDisplay(640, 480, 0, 60)) GTEST_SKIP() << "no SDL dummy video here";
    EXPECT_TRUE(plat::DisplayIsOpen());
    EXPECT_EQ(plat::DisplayWidth(), 640);
    EXPECT_EQ(plat::DisplayHeight(), 480);
    EXPECT_EQ(plat::Screen().width, 640);
    EXPECT_EQ(plat::Screen().height, 480);
    SDL_Window* w = OurWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(w), "Kip Wren (V 1.0)");
    EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_RESIZABLE);
    EXPECT_FALSE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN);

    int hook_runs = 0;
    plat::AddFlipHook(0, [&] { ++hook_runs; });
    plat::Screen().Fill(plat::MakePixel(255, 10, 20, 30));
    plat::Flip();
    plat::Flip();
    EXPECT_EQ(hook_runs, 2);
    EXPECT_EQ(plat::PresentedFrames(), 2);
    EXPECT_EQ(plat::LastPresentedPixels(), nullptr) << "captures are the headless back end's";

    plat::CloseDisplay();
    EXPECT_FALSE(plat::DisplayIsOpen());
    EXPECT_EQ(OurWindow(), nullptr);
}

// Reads back what the window shows (the dummy driver draws in software).
std::vector<Uint32> WindowPixels(SDL_Window* w, int& width, int& height) {
    SDL_Renderer* r = SDL_GetRenderer(w);
    std::vector<Uint32> out;
    if (!r || SDL_GetRendererOutputSize(r, &width, &height) != 0) return out;
    out.resize(std::size_t(width) * height);
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), width * 4) != 0) out.clear();
    return out;
}

TEST_F(SdlDisplay, ThePictureIsScaledIntoTheWindowWithBlackBars) {
    if (!plat::OpenDisplay(640, 480, 0, 60)) GTEST_SKIP() << "no SDL dummy video here";
    SDL_Window* w = OurWindow();
    ASSERT_NE(w, nullptr);
    plat::Pixmap& screen = plat::Screen();
    screen.Fill(plat::MakePixel(255, 0, 0, 200));
    screen.At(0, 0) = plat::MakePixel(255, 255, 0, 0);
    screen.At(639, 479) = plat::MakePixel(255, 0, 255, 0);
    screen.At(320, 240) = plat::MakePixel(128, 64, 32, 16);  // shown without its alpha

    struct Case {
        int win_w, win_h;
        int x, y, factor;  // where the picture's corner lands, whole-number factor
    };
    // The factor is the largest whole number that fits both ways, and the rest is split evenly
    // into bars. For 1400x1000, 1400/640 and 1000/480 both round down to 2, so the picture is
    // 1280x960 and its corner is at (1400-1280)/2 = 60, (1000-960)/2 = 20.
    const Case cases[] = {{640, 480, 0, 0, 1}, {1280, 960, 0, 0, 2}, {1400, 1000, 60, 20, 2}};
    for (const Case& c : cases) {
        SDL_SetWindowSize(w, c.win_w, c.win_h);
        plat::Flip();  // takes the resize event
        // Makes sure that the frame read back was presented after the new size was known.
        plat::Flip();
        int width = 0, height = 0;
        const std::vector<Uint32> shown = WindowPixels(w, width, height);
        if (shown.empty()) GTEST_SKIP() << "cannot read the window back: " << SDL_GetError();
        ASSERT_EQ(width, c.win_w);
        ASSERT_EQ(height, c.win_h);
        // Alpha is forced to 255, so only the colours are compared, whatever alpha the read-back
        // gives.
        auto at = [&](int x, int y) { return shown[std::size_t(y) * width + x] | 0xFF000000u; };
        const int f = c.factor;
        EXPECT_EQ(at(c.x, c.y), 0xFFFF0000u) << c.win_w;
        // A source pixel must fill a whole f by f block. With factor 2 and the corner at (60, 20),
        // red reaches (61, 21) and (62, 20) is already the blue fill; smoothed scaling would mix
        // the two.
        EXPECT_EQ(at(c.x + f - 1, c.y + f - 1), 0xFFFF0000u) << c.win_w;
        EXPECT_EQ(at(c.x + f, c.y), 0xFF0000C8u) << c.win_w;
        EXPECT_EQ(at(c.x + 639 * f, c.y + 479 * f), 0xFF00FF00u) << c.win_w;
        // 64, 32, 16 must arrive unchanged as 0x40, 0x20, 0x10; blending with alpha 128 would give
        // a mixture with what lies behind.
        EXPECT_EQ(at(c.x + 320 * f, c.y + 240 * f), 0xFF402010u) << c.win_w;
        if (c.x > 0) {
            EXPECT_EQ(at(c.x - 1, c.y), 0xFF000000u) << "bar, " << c.win_w;
        }
        if (c.y > 0) {
            EXPECT_EQ(at(c.x, c.y - 1), 0xFF000000u) << "bar, " << c.win_w;
        }
        // Without bars the last window pixel belongs to the green corner: at factor 2, 639 * 2 + 1
        // = 1279.
        EXPECT_EQ(at(width - 1, height - 1), c.x > 0 ? 0xFF000000u : 0xFF00FF00u) << c.win_w;
    }
}

TEST_F(SdlDisplay, AnyDepthOpensDesktopFullScreenAt640By480) {
    if (!plat::OpenDisplay(640, 480, plat::DesktopDepth(), 60)) GTEST_SKIP() << "no SDL dummy video here";
    SDL_Window* w = OurWindow();
    ASSERT_NE(w, nullptr);
    // This SDL flag includes the plain full-screen bit, so the whole mask is compared; a nonzero
    // test would also accept a real mode change.
    EXPECT_EQ(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP, Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP));
    EXPECT_EQ(plat::DisplayWidth(), 640) << "the game's offsets stay 0 in full screen";
    EXPECT_EQ(plat::DisplayHeight(), 480);
    plat::Flip();
    EXPECT_EQ(plat::PresentedFrames(), 1);
}

TEST_F(SdlDisplay, WithoutAVideoDeviceOpeningFailsCleanly) {
    ScopedEnv none("SDL_VIDEODRIVER", "no-such-video-driver");
    // Needed after changing the variable, so that the next open has to start video again and meets
    // the unknown driver.
    plat::backend::ShutdownSdlVideo();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(plat::OpenDisplay(640, 480, 0, 60));
    EXPECT_FALSE(plat::OpenDisplay(640, 480, 32, 60));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(plat::DisplayIsOpen());
    EXPECT_GT(plat::DesktopDepth(), 0);
    // These calls have no result to check; the test asks only that they return when there is no
    // video device.
    plat::HideMouse();
    plat::SetScreenSaverInhibited(true);
    plat::SetScreenSaverInhibited(false);
    plat::PollSystem();
    int hook_runs = 0;
    plat::AddFlipHook(0, [&] { ++hook_runs; });
    plat::Flip();
    EXPECT_EQ(hook_runs, 1) << "presenting with no display still runs the game's hooks";
}

TEST_F(SdlDisplay, WithNoDesktopSdlsInvisibleDriversAreNotTakenForAWindow) {
    // No display and no driver asked for: SDL would settle on its offscreen
    // driver, and the game would run where no one sees it.
    ScopedEnv none("SDL_VIDEODRIVER", nullptr);
    plat::backend::ShutdownSdlVideo();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(plat::OpenDisplay(640, 480, 0, 60));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(plat::DisplayIsOpen());
    EXPECT_NE(said.find("Cannot open the display"), std::string::npos) << said;
}

TEST_F(SdlDisplay, TheScreenSaverFollowsTheGamesSetting) {
    if (!plat::OpenDisplay(640, 480, 0, 60)) GTEST_SKIP() << "no SDL dummy video here";
    // SDL 2 by default disables the screen saver when video starts, so this holds only if it has
    // been allowed again.
    EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "the back end leaves the screen saver alone until asked";
    plat::SetScreenSaverInhibited(true);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    plat::SetScreenSaverInhibited(false);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(SdlDisplay, KeysGoByPositionAndRepeatsAreNotHits) {
    // No display is opened here: key events are taken from SDL's queue without a window.
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_UP));
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_UP, 1));
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_UP, 1));
    plat::PollSystem();
    EXPECT_TRUE(plat::KeyDown(38));
    EXPECT_EQ(plat::KeyHit(38), 1);
    Push(Key(SDL_KEYUP, SDL_SCANCODE_UP));
    plat::PollSystem();
    EXPECT_FALSE(plat::KeyDown(38));

    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_Z));
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_F2));
    plat::PollSystem();
    EXPECT_EQ(plat::KeyHit(90), 1);
    EXPECT_EQ(plat::KeyHit(113), 1);
}

TEST_F(SdlDisplay, EnterStaysHeldWhileEitherEnterKeyIsDown) {
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN));
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER));
    Push(Key(SDL_KEYUP, SDL_SCANCODE_RETURN));
    plat::PollSystem();
    EXPECT_TRUE(plat::KeyDown(13));
    // Both keys share code 13, yet each press counts as a hit. The release of one must not clear
    // the held state while the other is down, so a single flag per code would not do.
    EXPECT_EQ(plat::KeyHit(13), 2);
    Push(Key(SDL_KEYUP, SDL_SCANCODE_KP_ENTER));
    plat::PollSystem();
    EXPECT_FALSE(plat::KeyDown(13));
}

TEST_F(SdlDisplay, TypedTextAndControlKeysReachTheCharacterQueue) {
    SDL_Event text;
    std::memset(&text, 0, sizeof text);
    text.type = SDL_TEXTINPUT;
    // The two bytes after k are one UTF-8 character: 0xC3 gives 3 and 0xA9 gives 0x29, so 3 * 64 +
    // 0x29 = 0xE9, which must come out as one queue entry.
    std::strcpy(text.text.text, "k\xC3\xA9");
    Push(text);
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE));
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN));
    plat::PollSystem();
    EXPECT_EQ(plat::GetChar(), 'k');
    EXPECT_EQ(plat::GetChar(), 0xE9);
    EXPECT_EQ(plat::GetChar(), 8);
    EXPECT_EQ(plat::GetChar(), 13);
    // Zero marks an empty queue, so this also shows that no key was queued twice.
    EXPECT_EQ(plat::GetChar(), 0);
}

TEST_F(SdlDisplay, FlipTakesTheEventsBeforeTheHooksRun) {
    bool seen = false;
    plat::AddFlipHook(0, [&] { seen = plat::KeyDown(32); });
    Push(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
    plat::Flip();
    EXPECT_TRUE(seen);
}

TEST_F(SdlDisplay, QuitAndWindowEventsGiveCloseAndSuspension) {
    SDL_Event quit;
    std::memset(&quit, 0, sizeof quit);
    quit.type = SDL_QUIT;
    Push(quit);
    // No PollSystem comes before this, so AppTerminate has to take the waiting events itself, as
    // AppSuspended does below.
    EXPECT_TRUE(plat::AppTerminate());

    if (!plat::OpenDisplay(640, 480, 0, 60)) GTEST_SKIP() << "no SDL dummy video here";
    plat::input_feed::ClearClose();
    // Drains whatever opening the window has queued, between two clears, so the later checks see
    // only the events pushed here.
    plat::PollSystem();
    plat::input_feed::ClearClose();
    SDL_Window* w = OurWindow();
    ASSERT_NE(w, nullptr);
    SDL_Event we;
    std::memset(&we, 0, sizeof we);
    we.type = SDL_WINDOWEVENT;
    we.window.windowID = SDL_GetWindowID(w);
    we.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(we);
    EXPECT_TRUE(plat::AppSuspended());
    we.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Push(we);
    EXPECT_FALSE(plat::AppSuspended());
    EXPECT_FALSE(plat::AppTerminate());
    we.window.event = SDL_WINDOWEVENT_CLOSE;
    Push(we);
    EXPECT_TRUE(plat::AppTerminate());
}

TEST_F(SdlDisplay, AVirtualJoystickIsPortZeroWithLiveButtonsAxesAndHat) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 16, 1);
    if (index < 0) GTEST_SKIP() << "no virtual joysticks: " << SDL_GetError();
    plat::PollSystem();  // the device-added event
    EXPECT_EQ(plat::JoyCount(), 1);
    // SDL counts opens of one device, so this handle drives the same joystick that the back end
    // reads, and needs its own close.
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr);

    // The virtual setters only store values; they become joystick state and events when SDL next
    // updates its joysticks, so a poll must follow.
    SDL_JoystickSetVirtualButton(pad, 3, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(pad, 1, -32768);
    SDL_JoystickSetVirtualAxis(pad, 0, 3277);
    SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_RIGHTDOWN);
    plat::PollSystem();
    EXPECT_TRUE(plat::JoyDown(3));
    EXPECT_FALSE(plat::JoyDown(2));
    EXPECT_EQ(plat::JoyHits(3), 1);
    EXPECT_FLOAT_EQ(plat::JoyAxis(1), -1.0f);
    // 3277 is about a tenth of full range; the tolerance covers dividing by either 32767 or 32768.
    EXPECT_NEAR(plat::JoyAxis(0), 0.1f, 1e-4f);
    // The hat reads as a fraction of a clockwise turn from up: right-down is 135 of 360 degrees,
    // 0.375. Centred gives -1, since 0 would mean up.
    EXPECT_FLOAT_EQ(plat::JoyHat(), 0.375f);

    // A button held through a flush reads as down again at once.
    plat::FlushJoy();
    EXPECT_TRUE(plat::JoyDown(3));
    // The button's held state comes back after the flush, but must not count as a new press.
    EXPECT_EQ(plat::JoyHits(3), 0);

    SDL_JoystickSetVirtualButton(pad, 3, SDL_RELEASED);
    SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_CENTERED);
    plat::PollSystem();
    EXPECT_FALSE(plat::JoyDown(3));
    EXPECT_FLOAT_EQ(plat::JoyHat(), -1.0f);

    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    plat::PollSystem();  // the device-removed event
    EXPECT_EQ(plat::JoyCount(), 0);
    EXPECT_FALSE(plat::JoyDown(3));
}

TEST_F(SdlDisplay, MessageBoxesWithoutADesktopAreLoggedAndConfirmGoesOn) {
    testing::internal::CaptureStderr();
    plat::Notify("Cannot display game in fullscreen.");
    const bool answer = plat::Confirm("Continue anyways?");
    const std::string err = testing::internal::GetCapturedStderr();
    // With nobody to answer, Confirm has to return true by itself rather than wait.
    EXPECT_TRUE(answer);
    EXPECT_NE(err.find("Cannot display game in fullscreen."), std::string::npos) << err;
    EXPECT_NE(err.find("Continue anyways?"), std::string::npos) << err;
}

}  // namespace

#endif  // SDL headers

// The SDL back end: a resizable window (or desktop full screen) that shows
// the screen pixmap scaled with black bars, keyboard and joystick events,
// message boxes, the screen saver and pacing to 60 pictures a second.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "platform/display.h"
#include "platform/display_backend.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/raster.h"

namespace plat::backend {

// ---- pieces that need no device ----------------------------------------------

ViewRect FitPicture(int out_w, int out_h, int pic_w, int pic_h) {
    // Non-positive sizes give an empty rectangle at 0,0, which Present takes as nothing to draw.
    // It also covers a missing texture, whose recorded size is 0 x 0.
    ViewRect r;
    if (out_w <= 0 || out_h <= 0 || pic_w <= 0 || pic_h <= 0) return r;
    // Integer division gives the whole enlargement directly: 640 x 480 in 1920 x 1080 gives min(3,
    // 2) = 2, so 1280 x 960 at 320, 60. The factor is 0 as soon as one side is too small.
    const int factor = std::min(out_w / pic_w, out_h / pic_h);
    if (factor >= 1) {
        r.w = pic_w * factor;
        r.h = pic_h * factor;
        r.whole_factor = true;
    } else {
        // For 640 x 480 in 500 x 400 the scale is min(0.78125, 0.8333), so the picture becomes 500
        // x 375 at 0, 12. The clamps keep rounding from giving an empty side or one larger than
        // the output.
        const double scale = std::min(double(out_w) / pic_w, double(out_h) / pic_h);
        r.w = std::clamp(int(std::lround(pic_w * scale)), 1, out_w);
        r.h = std::clamp(int(std::lround(pic_h * scale)), 1, out_h);
    }
    r.x = (out_w - r.w) / 2;
    r.y = (out_h - r.h) / 2;
    return r;
}

bool IsInvisibleVideoDriver(const char* name) {
    return SDL_strcasecmp(name, "offscreen") == 0 || SDL_strcasecmp(name, "dummy") == 0 ||
           SDL_strcasecmp(name, "evdev") == 0;
}

float HatFraction(int bits) {
    // Subtracting opposite bits makes left plus right, or up plus down, count as neither. dy grows
    // downwards.
    const int dx = ((bits & 2) ? 1 : 0) - ((bits & 8) ? 1 : 0);
    const int dy = ((bits & 4) ? 1 : 0) - ((bits & 1) ? 1 : 0);
    // Indexed by (dy + 1) * 3 + (dx + 1).
    static constexpr float TURN[9] = {0.875f, 0.0f, 0.125f, 0.75f, -1.0f, 0.25f, 0.625f, 0.5f, 0.375f};
    // Up and right (bits 3) give dx 1 and dy -1, so index 2 and 0.125. Centred, or all four bits
    // set, gives index 4 and -1.
    return TURN[(dy + 1) * 3 + (dx + 1)];
}

// Dividing by 32767 lets the positive end reach exactly 1; -32768 would come out just below -1,
// hence the clamp.
float AxisValue(int raw) { return std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f); }

// Appends without clearing, so the caller empties `out` first if it wants only this text. The lead
// byte gives the sequence length and the top bits of the code point; each continuation byte adds
// six more. For example C3 A9 starts with 3 and becomes 3 * 64 + 41 = 233.
void DecodeUtf8(const char* text, std::vector<int>& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        const unsigned char c = *s;
        int len = 0;
        int cp = 0;
        if (c < 0x80) {
            len = 1;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            ++s;  // a stray continuation byte or an invalid lead byte
            continue;
        }
        int i = 1;
        for (; i < len; ++i) {
            // The terminating zero is not a continuation byte either, so a sequence cut off by the
            // end of the text stops here and nothing past the terminator is read.
            if ((s[i] & 0xC0) != 0x80) break;
            cp = (cp << 6) | (s[i] & 0x3F);
        }
        if (i < len) {  // cut short: skip the lead byte and go on from the next
            ++s;
            continue;
        }
        s += len;
        // Smallest code point that needs each length, indexed by length. A longer encoding than
        // necessary is dropped (C0 80 decodes to 0, below 0x80), as are surrogates and values
        // above 0x10FFFF. The whole sequence has already been stepped over by then.
        const int min_for_len[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < min_for_len[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
        out.push_back(cp);
    }
}

namespace {

// The steady clock does not jump when the system time is changed. Its starting point is arbitrary,
// so only differences between readings mean anything.
std::int64_t SteadyNowNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// Owns the window, renderer, texture and open joysticks. Events and joysticks are started once by
// Init; video is started on demand by EnsureVideo and can be stopped and started again. Settings
// such as the cursor, icon and screen saver are remembered here and applied whenever there is a
// video system or window to take them.
class SdlDisplay final : public Backend {
public:
    void Select(const NullOptions&) override {
        // The readers are plain function pointers, so they are static and find the object through
        // Instance.
        SetJoyDeviceReader({&ReadButton, &ReadAxis, &ReadHat});
        // Before Init there is nothing to rebuild. On a later selection this publishes the real
        // joystick count again, which the null back end's Select may have replaced.
        if (joystick_ready_) RebuildJoysticks();
    }

    void Init() override {
        // Set before the work, so the event and joystick subsystems are tried only once even if
        // they fail. Video is different: EnsureVideo tries again on each call until it succeeds.
        if (initialised_) return;
        initialised_ = true;
        // SDL turns the screen saver off by itself when video starts; the game
        // decides that through its power settings instead.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        // SDL counts subsystem starts. Holding events separately keeps the queue running when
        // ShutdownVideo stops video.
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
            events_ready_ = true;
        } else {
            std::cerr << "Cannot start the event queue: " << SDL_GetError() << std::endl;
        }
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) {
            joystick_ready_ = true;
            SDL_JoystickEventState(SDL_ENABLE);
            RebuildJoysticks();
        } else {
            std::cerr << "No joystick support: " << SDL_GetError() << std::endl;
        }
        EnsureVideo();  // may fail (no desktop); OpenDisplay then answers false
        // Registered after the display object was constructed, so the handler runs before that
        // object is destroyed.
        std::atexit([] { Instance().Shutdown(); });
    }

    bool Open(int width, int height, int depth, int hz) override {
        if (!initialised_) Init();
        // The message printed here may be the one EnsureVideo sets itself when it refuses an
        // invisible driver.
        if (!EnsureVideo()) {
            std::cerr << "Cannot open the display: " << SDL_GetError() << std::endl;
            return false;
        }
        // With high DPI allowed, the output can have more pixels than the window's nominal size,
        // which is why Present asks the renderer for its size. Desktop full screen keeps the
        // desktop's mode, so the requested width and height need not match the output there
        // either.
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (depth != 0) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(AppTitle().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   flags);
        if (!window_) return Fail("window");
        // A quarter of the opening size, 160 x 120 for 640 x 480. SDL refuses a minimum below 1.
        SDL_SetWindowMinimumSize(window_, std::max(1, width / 4), std::max(1, height / 4));
        window_id_ = SDL_GetWindowID(window_);

        const int rate = hz > 0 ? hz : 60;
        SDL_DisplayMode mode;
        const int display_index = SDL_GetWindowDisplayIndex(window_);
        // Vertical sync is used only when the desktop refreshes at exactly the wanted rate. On a
        // 144 Hz desktop it would not give 60 pictures a second, so the pacer alone sets the rate.
        const bool vsync = display_index >= 0 && SDL_GetDesktopDisplayMode(display_index, &mode) == 0 &&
                           mode.refresh_rate == rate;
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
        // Without usable acceleration the software renderer still shows the picture.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return Fail("renderer");
        if (!MakeTexture(width, height)) return Fail("texture");

        ApplyIcon();
        SDL_ShowCursor(cursor_visible_ ? SDL_ENABLE : SDL_DISABLE);
        // SDL sends SDL_TEXTINPUT, the source of typed characters in Handle, only while text input
        // is on.
        SDL_StartTextInput();
        // A fresh pacer starts its schedule at the first flip of this display, not at one from an
        // earlier display.
        pacer_ = FramePacer(rate);
        return true;
    }

    void Close() override {
        // The texture goes before its renderer and the renderer before its window, because
        // destroying a renderer also frees its textures. Null checks let this run after a partly
        // failed Open or when already closed.
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        window_id_ = 0;
    }

    bool IsOpen() const override { return window_ != nullptr; }

    int DesktopDepth() override {
        SDL_DisplayMode mode;
        // Without a usable desktop the answer is 32, the same as the headless back end gives.
        if (!EnsureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 32;
        // Desktops report 24 bits of colour in 32-bit pixels.
        if (SDL_BYTESPERPIXEL(mode.format) == 4) return 32;
        return int(SDL_BITSPERPIXEL(mode.format));
    }

    void SetTitle(const std::string& title) override {
        // Without a window nothing is lost: Open takes the title from AppTitle.
        if (window_) SDL_SetWindowTitle(window_, title.c_str());
    }

    void SetMouseVisible(bool visible) override {
        cursor_visible_ = visible;
        if (video_ready_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }

    void SetIcon(const Pixmap& straight_argb) override {
        // Kept as a copy, because Open applies it again to each new window.
        icon_ = straight_argb;
        ApplyIcon();
    }

    // The wait for the next 1/60 s comes first and the events are taken right
    // after it, just before the flip hooks, where the game samples its
    // controllers: a key pressed during the wait counts for this picture.
    // Without a display the wait still keeps a loop of flips from spinning.
    void BeginFrame() override {
        Pace();
        Poll();
    }

    void Present(long) override {
        // No display is open; BeginFrame has still paced the flip and taken the events.
        if (!renderer_) return;
        const Pixmap& screen = Screen();
        // SDL_UpdateTexture reads height rows of width * 4 bytes, so the pixel count must match
        // the stated size. If it does not, the texture's previous picture is shown again.
        if (screen.width > 0 && screen.height > 0 && screen.pixels.size() == std::size_t(screen.width) * screen.height) {
            // A failed MakeTexture leaves no texture and a size of 0 x 0, so the upload and the
            // copy are both skipped and the window is cleared to black.
            if ((screen.width != texture_w_ || screen.height != texture_h_) && !MakeTexture(screen.width, screen.height)) {
                std::cerr << "Cannot resize the display texture: " << SDL_GetError() << std::endl;
            }
            if (texture_ && screen.width == texture_w_ && screen.height == texture_h_)
                SDL_UpdateTexture(texture_, nullptr, screen.pixels.data(), screen.width * 4);
        }
        int out_w = 0, out_h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) != 0) SDL_GetWindowSize(window_, &out_w, &out_h);
        const ViewRect fit = FitPicture(out_w, out_h, texture_w_, texture_h_);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        // The back buffer's contents are undefined after a present, so the bars must be painted
        // for every picture.
        SDL_RenderClear(renderer_);
        if (texture_ && fit.w > 0) {
            // At a whole factor nearest sampling turns each pixel into an equal block; at other
            // sizes it would drop pixels unevenly, so linear sampling blends them.
            SDL_SetTextureScaleMode(texture_, fit.whole_factor ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
            const SDL_Rect dst{fit.x, fit.y, fit.w, fit.h};
            SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
        }
        SDL_RenderPresent(renderer_);
    }

    void Poll() override {
        if (!events_ready_) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) Handle(e);
    }

    void SetScreenSaverInhibited(bool inhibited) override {
        // Remembered even while video is down; EnsureVideo applies it once video starts.
        screen_saver_inhibited_ = inhibited;
        ApplyScreenSaver();
    }

    void Notify(const std::string& text, bool serious) override {
        const std::string shown = MessageBoxText(text);
        const Uint32 kind = serious ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
        // `window_` may be null, which gives a box without a parent. If no box can be shown the
        // text goes to stderr.
        if (SDL_ShowSimpleMessageBox(kind, AppTitle().c_str(), shown.c_str(), window_) != 0) {
            std::cerr << (serious ? "Error: " : "Notice: ") << shown << std::endl;
        }
    }

    bool Confirm(const std::string& text) override {
        const std::string shown = MessageBoxText(text);
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
        };
        const SDL_MessageBoxData data{
            SDL_MESSAGEBOX_WARNING | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
            window_,
            AppTitle().c_str(),
            shown.c_str(),
            2,
            buttons,
            nullptr,
        };
        // SDL reports -1 when the box is closed without a button, so only the id 1 of OK means
        // yes.
        int chosen = -1;
        if (SDL_ShowMessageBox(&data, &chosen) != 0) {
            // No box can be shown (no desktop): go on as if OK was chosen.
            std::cerr << "Question: " << shown << " (answered OK)" << std::endl;
            return true;
        }
        return chosen == 1;  // closing the box counts as Cancel
    }

    // The cast holds because SdlBackend returns nothing but an SdlDisplay.
    static SdlDisplay& Instance() { return static_cast<SdlDisplay&>(SdlBackend()); }

private:
    bool Fail(const char* what) {
        // The error is printed before Close, whose SDL calls could replace it.
        std::cerr << "Cannot open the display (" << what << "): " << SDL_GetError() << std::endl;
        Close();
        return false;
    }

    // Starts video unless it is running, and applies the remembered screen saver and cursor
    // settings. False leaves video stopped, so a later call begins afresh and reads
    // SDL_VIDEODRIVER again.
    bool EnsureVideo() {
        if (video_ready_) return true;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        // With no desktop at all SDL falls back on a driver that shows
        // nothing: the game would run unseen until killed. Such a driver
        // counts only when it is asked for by name (the tests do).
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if (!driver || (IsInvisibleVideoDriver(driver) && !(asked && SDL_strcasecmp(asked, driver) == 0))) {
            // The name is copied before video stops, since the driver it belongs to is gone
            // afterwards. The error is set after the stop so that stopping cannot overwrite it.
            const std::string name = driver ? driver : "none";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_SetError("no desktop to show a window on (SDL found only its \"%s\" video driver)", name.c_str());
            return false;
        }
        video_ready_ = true;
        ApplyScreenSaver();
        SDL_ShowCursor(cursor_visible_ ? SDL_ENABLE : SDL_DISABLE);
        return true;
    }

    // Replaces the texture; needs a renderer. The recorded size is non-zero only while a texture
    // exists, which Present relies on.
    bool MakeTexture(int w, int h) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_w_ = texture_h_ = 0;
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!texture_) return false;
        // Premultiplied pixels shown without their alpha: the picture over black.
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        texture_w_ = w;
        texture_h_ = h;
        return true;
    }

    void ApplyIcon() {
        if (!window_ || icon_.width <= 0 || icon_.height <= 0) return;
        // The surface borrows the pixels of `icon_` instead of copying them. SDL_SetWindowIcon
        // makes its own copy, so the surface can be freed at once.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon_.pixels.data(), icon_.width, icon_.height, 32,
                                                            icon_.width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return;
        SDL_SetWindowIcon(window_, s);
        SDL_FreeSurface(s);
    }

    void ApplyScreenSaver() {
        if (!video_ready_) return;
        if (screen_saver_inhibited_)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }

    void Pace() {
        // At 60 Hz the deadlines lie 16666666, 33333333 and 50000000 ns after the start: each is
        // computed from the start, so rounding does not add up. A late frame does not sleep.
        const std::int64_t wait = pacer_.WaitBeforePresent(SteadyNowNs());
        if (wait > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                input_feed::RequestClose();
                break;
            case SDL_WINDOWEVENT:
                // Events still queued for a window that has since been closed must not suspend or
                // close the present one.
                if (e.window.windowID != window_id_) break;
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) input_feed::RequestClose();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_feed::SetSuspended(true);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input_feed::SetSuspended(false);
                break;
            case SDL_KEYDOWN: {
                const int sc = e.key.keysym.scancode;
                // Comes before the repeat test, so that holding Backspace keeps typing while the
                // key itself counts as one hit.
                TypedControlCharacter(sc);
                if (e.key.repeat) break;  // held keys are held, not hit again
                const int vk = VirtualKeyOfScancode(sc);
                if (vk == 0) break;
                // The flag per physical key lets each one add at most 1 to its code's count, even
                // if a second key-down arrives without a key-up.
                if (!scancode_down_[sc]) {
                    scancode_down_[sc] = true;
                    ++keys_down_per_vk_[vk];
                }
                input_feed::KeyPress(vk);
                break;
            }
            case SDL_KEYUP: {
                const int sc = e.key.keysym.scancode;
                const int vk = VirtualKeyOfScancode(sc);
                if (vk == 0) break;
                // With both Enter keys down the count for 13 is 2; letting one go leaves 1 and
                // releases nothing, letting the other go leaves 0 and releases the code. A key-up
                // with no recorded press does not lower the count.
                if (scancode_down_[sc]) {
                    scancode_down_[sc] = false;
                    --keys_down_per_vk_[vk];
                }
                // Two keys share a code (Enter and the keypad's Enter): the
                // code stays held while either is down.
                if (keys_down_per_vk_[vk] <= 0) {
                    keys_down_per_vk_[vk] = 0;
                    input_feed::KeyRelease(vk);
                }
                break;
            }
            case SDL_TEXTINPUT:
                // DecodeUtf8 appends, so the text of the previous event is removed first.
                typed_.clear();
                DecodeUtf8(e.text.text, typed_);
                for (int c : typed_) input_feed::Char(c);
                break;
            case SDL_JOYDEVICEADDED:
            case SDL_JOYDEVICEREMOVED:
                // The `which` field means a device index when added but an instance id when
                // removed. Rebuilding the whole list needs neither.
                RebuildJoysticks();
                break;
            case SDL_JOYBUTTONDOWN:
            case SDL_JOYBUTTONUP: {
                const int port = PortOf(e.jbutton.which);
                if (port >= 0) input_feed::JoyButton(port, e.jbutton.button, e.jbutton.state == SDL_PRESSED);
                break;
            }
            case SDL_JOYAXISMOTION: {
                const int port = PortOf(e.jaxis.which);
                // Axes past the table's JOY_AXES are ignored, and below only the first hat counts,
                // as in ReadHat.
                if (port >= 0 && e.jaxis.axis < JOY_AXES)
                    input_feed::JoyAxisValue(port, e.jaxis.axis, AxisValue(e.jaxis.value));
                break;
            }
            case SDL_JOYHATMOTION: {
                const int port = PortOf(e.jhat.which);
                if (port >= 0 && e.jhat.hat == 0) input_feed::JoyHatValue(port, HatFraction(e.jhat.value));
                break;
            }
            default:
                break;
        }
    }

    // Keys that type a character of their own as well (what a text field
    // expects from Enter, Backspace, Tab and Escape); repeats type again.
    static void TypedControlCharacter(int scancode) {
        // SDL_TEXTINPUT does not deliver these control characters, so they are not typed twice.
        switch (scancode) {
            case SDL_SCANCODE_RETURN:
            case SDL_SCANCODE_KP_ENTER: input_feed::Char(13); break;
            case SDL_SCANCODE_BACKSPACE: input_feed::Char(8); break;
            case SDL_SCANCODE_TAB: input_feed::Char(9); break;
            case SDL_SCANCODE_ESCAPE: input_feed::Char(27); break;
            default: break;
        }
    }

    // Ports 0..3 are the attached joysticks in the system's order; when one is
    // pulled out the others move up, so port 0 is always a joystick while any
    // is attached.
    void RebuildJoysticks() {
        for (auto& j : joysticks_) {
            if (j) SDL_JoystickClose(j);
            j = nullptr;
        }
        int port = 0;
        const int n = SDL_NumJoysticks();
        for (int i = 0; i < n && port < JOY_PORTS; ++i) {
            SDL_Joystick* j = SDL_JoystickOpen(i);
            // A device that does not open takes no port: if the second of three fails, ports 0 and
            // 1 hold the first and third.
            if (!j) continue;
            joysticks_[port] = j;
            joystick_ids_[port] = SDL_JoystickInstanceID(j);
            ++port;
        }
        input_feed::SetJoystickCount(port);
        // Recorded input may belong to a device that has just left or moved to another port.
        FlushJoy();
    }

    // Events name a joystick by instance id, which stays the same while it is attached, whatever
    // its port. The pointer is tested too because ids of emptied ports are left in place. -1 makes
    // Handle drop the event.
    int PortOf(SDL_JoystickID id) const {
        for (int p = 0; p < JOY_PORTS; ++p)
            if (joysticks_[p] && joystick_ids_[p] == id) return p;
        return -1;
    }

    SDL_Joystick* JoystickAt(int port) const {
        if (port < 0 || port >= JOY_PORTS) return nullptr;
        return joysticks_[port];
    }

    // Live reads, so that a button held through a flush reads as down again
    // at once.
    static bool ReadButton(int port, int button, bool& down) {
        SDL_Joystick* j = Instance().JoystickAt(port);
        if (!j) return false;
        // A button the device lacks reads as up, and the answer is still true: an open device
        // replaces the recorded table entirely. Missing axes read 0 and a missing hat reads
        // centred in the same way.
        down = button < SDL_JoystickNumButtons(j) && SDL_JoystickGetButton(j, button) != 0;
        return true;
    }

    static bool ReadAxis(int port, int axis, float& value) {
        SDL_Joystick* j = Instance().JoystickAt(port);
        if (!j) return false;
        value = axis < SDL_JoystickNumAxes(j) ? AxisValue(SDL_JoystickGetAxis(j, axis)) : 0.0f;
        return true;
    }

    static bool ReadHat(int port, float& value) {
        SDL_Joystick* j = Instance().JoystickAt(port);
        if (!j) return false;
        value = SDL_JoystickNumHats(j) > 0 ? HatFraction(SDL_JoystickGetHat(j, 0)) : -1.0f;
        return true;
    }

public:
    // Stops only video; events and joysticks go on. The window must be closed first, while its
    // video system still exists. The remembered settings stay for the next EnsureVideo.
    void ShutdownVideo() {
        Close();
        if (video_ready_) {
            SDL_EnableScreenSaver();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            video_ready_ = false;
        }
    }

private:
    void Shutdown() {
        ShutdownVideo();
        for (auto& j : joysticks_) {
            if (j) SDL_JoystickClose(j);
            j = nullptr;
        }
    }

    bool initialised_ = false;
    bool events_ready_ = false;
    bool joystick_ready_ = false;
    bool video_ready_ = false;
    SDL_Window* window_ = nullptr;
    // 0 when no window is open; SDL's window ids start at 1.
    Uint32 window_id_ = 0;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texture_w_ = 0;
    int texture_h_ = 0;
    bool cursor_visible_ = true;
    bool screen_saver_inhibited_ = false;
    Pixmap icon_;
    FramePacer pacer_{60};
    // Indexed by physical key, whereas the counts below are indexed by virtual-key code, since
    // several keys can share one code.
    bool scancode_down_[SDL_NUM_SCANCODES] = {};
    int keys_down_per_vk_[256] = {};
    std::vector<int> typed_;
    SDL_Joystick* joysticks_[JOY_PORTS] = {};
    // Meaningful only where the same entry of `joysticks_` is not null.
    SDL_JoystickID joystick_ids_[JOY_PORTS] = {};
};

}  // namespace

Backend& SdlBackend() {
    // Constructed on first use, so callers need no particular start-up order.
    static SdlDisplay display;
    return display;
}

void ShutdownSdlVideo() { SdlDisplay::Instance().ShutdownVideo(); }

}  // namespace plat::backend

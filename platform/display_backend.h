// Connections between the display's shared part (display_common.cpp), the two
// back ends (display_sdl.cpp, display_null.cpp) and the input tables
// (input.cpp). Not for game code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/raster.h"

namespace plat::backend {

// What each back end does for the display calls. The shared part keeps the
// flip hooks, the frame count, the cost recorder, the title and the icon.
class Backend {
public:
    virtual ~Backend() = default;
    // The back end was chosen (again): forget everything of an earlier run.
    virtual void Select(const NullOptions& options) = 0;
    virtual void Init() = 0;
    virtual bool Open(int width, int height, int depth, int hz) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual int DesktopDepth() = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void SetMouseVisible(bool visible) = 0;
    // Straight-alpha icon pixels (0xAARRGGBB), kept by the back end for
    // windows opened later too.
    virtual void SetIcon(const Pixmap& straight_argb) = 0;
    // Start of Flip, before the hooks run.
    virtual void BeginFrame() = 0;
    // After the hooks ran: shows the screen as presented frame `frame`
    // (counted from 1).
    virtual void Present(long frame) = 0;
    virtual void Poll() = 0;
    virtual void SetScreenSaverInhibited(bool inhibited) = 0;
    virtual void Notify(const std::string& text, bool serious) = 0;
    virtual bool Confirm(const std::string& text) = 0;
    virtual const std::vector<std::uint32_t>* LastPresented() const { return nullptr; }
};

Backend& SdlBackend();
Backend& NullBackend();
// Closes the SDL display and stops SDL's video, so that the next open starts
// it afresh (and reads SDL_VIDEODRIVER again). For tests.
void ShutdownSdlVideo();

// The window title as last set (also the title of message boxes).
const std::string& AppTitle();

// Message-box text as a desktop shows it: a carriage return on its own (the
// line break of some of the game's texts) becomes a line feed.
std::string MessageBoxText(const std::string& text);

// Paces presents to a fixed rate from an injected clock. Deadlines are the
// start plus whole multiples of the period (exact over time); when a frame
// comes more than `max_behind` periods late the schedule starts again from
// that frame instead of rushing to catch up.
class FramePacer {
public:
    explicit FramePacer(int rate_hz, int max_behind = 3) : rate_(rate_hz), max_behind_(max_behind) {}
    void Reset() { started_ = false; }
    // Nanoseconds to wait, from `now_ns`, before presenting the next frame.
    std::int64_t WaitBeforePresent(std::int64_t now_ns);

private:
    std::int64_t Deadline(std::int64_t n) const { return base_ + n * 1000000000 / rate_; }
    int rate_;
    int max_behind_;
    bool started_ = false;
    std::int64_t base_ = 0;
    std::int64_t index_ = 0;
};

// Where a picture of pic_w x pic_h goes in an output of out_w x out_h: the
// largest whole-number enlargement that fits, centred with black bars; when
// not even the picture's own size fits, the largest size that fits with the
// picture's proportions.
struct ViewRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool whole_factor = false;
};
ViewRect FitPicture(int out_w, int out_h, int pic_w, int pic_h);
// SDL's video drivers that show nothing ("offscreen", "dummy", and "evdev",
// the dummy with console input): the game takes one only when
// SDL_VIDEODRIVER asks for it by name.
bool IsInvisibleVideoDriver(const char* name);

// A hat position as a fraction of a turn clockwise from up (up 0, up-right
// 0.125, right 0.25, ...), -1 when centred. Bits: 1 up, 2 right, 4 down,
// 8 left (SDL's values); opposite bits cancel.
float HatFraction(int bits);
// An axis reading of -32768..32767 as -1..1.
float AxisValue(int raw);
// Appends the code points of UTF-8 text to `out` (malformed bytes skipped).
void DecodeUtf8(const char* text, std::vector<int>& out);

// Keyboard and joystick tables (input.cpp).
// Live joystick readers of the SDL back end: each answers false when no
// device is open on the port, and the recorded table answers instead.
struct JoyDeviceReader {
    bool (*button)(int port, int button, bool& down) = nullptr;
    bool (*axis)(int port, int axis, float& value) = nullptr;
    bool (*hat)(int port, float& value) = nullptr;
};
void SetJoyDeviceReader(const JoyDeviceReader& reader);
// Clears every table, the joystick count, the suspension and a close request.
void ResetInputState();

constexpr int JOY_PORTS = 4;
constexpr int JOY_BUTTONS = 16;
constexpr int JOY_AXES = 6;

// Virtual-key code of an SDL scancode (0 when the key has none); keymap_sdl.cpp.
int VirtualKeyOfScancode(int scancode);

}  // namespace plat::backend

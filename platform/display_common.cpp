// The display calls shared by both back ends: back-end choice, flip hooks,
// the presented-frame count, the frame-cost recorder, the window title and
// icon, frame pacing and the runner's input scripts.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <iostream>
#include <vector>

#include "platform/assets.h"
#include "platform/display.h"
#include "platform/display_backend.h"
#include "platform/draw.h"
#include "platform/internal.h"
#include "platform/raster.h"

namespace plat {

namespace {

// Routes every display call through Current() to the chosen back end and keeps the state both
// share. SelectBackend wipes the frame count, input tables and message-box handlers before
// anything opens; InitBackend and OpenDisplay run it themselves, with the Null kind, when nobody
// chose. Flip then drives each picture: cost recorder, BeginFrame, hooks in priority order, frame
// count, Present. The script parser, message-text conversion and FramePacer touch none of this
// state and work from their arguments or their own members.
BackendKind g_kind = BackendKind::Null;
bool g_selected = false;
std::string g_title;
int g_width = 640;
int g_height = 480;

struct FlipHook {
    int priority;
    std::function<void()> fn;
};
// Sorted by priority; equal priorities keep the order they were added in.
std::vector<FlipHook> g_hooks;
// Hooks added or a clear asked for while the hooks run wait until the run ends,
// so that a running hook is never moved or destroyed under its own feet.
bool g_hooks_running = false;
bool g_clear_pending = false;
std::vector<FlipHook> g_pending_hooks;

long g_presented = 0;

std::function<void(double)> g_cost_recorder;
// False until a Flip has finished since the last selection or recorder change, so a cost is never
// measured from a stale or unset time.
bool g_have_last_flip_end = false;
std::chrono::steady_clock::time_point g_last_flip_end;

backend::Backend& Current() {
    return g_kind == BackendKind::Sdl ? backend::SdlBackend() : backend::NullBackend();
}

void InsertHook(FlipHook hook) {
    // Finds the first hook of a strictly greater priority, which puts a new hook behind its
    // equals: adding 5 to 1, 5, 5, 9 inserts before the 9.
    auto at = std::upper_bound(g_hooks.begin(), g_hooks.end(), hook.priority,
                               [](int p, const FlipHook& h) { return p < h.priority; });
    g_hooks.insert(at, std::move(hook));
}

void FinishHookRun() {
    g_hooks_running = false;
    // The clear must come before the waiting hooks go in. ClearFlipHooks empties the waiting list
    // when it is called, so whatever waits here was added after the clear and has to survive it.
    if (g_clear_pending) {
        g_hooks.clear();
        g_clear_pending = false;
    }
    for (auto& h : g_pending_hooks) InsertHook(std::move(h));
    g_pending_hooks.clear();
}

void RunFlipHooks() {
    struct Guard {
        ~Guard() { FinishHookRun(); }
    } guard;  // a hook may end the program (End throws) and the list must stay sound
    g_hooks_running = true;
    // g_hooks keeps its size and order during the loop because additions wait in g_pending_hooks.
    // A clear asked for by one hook also skips the hooks after it in this run, and a hook added
    // now first runs at the next Flip.
    for (std::size_t i = 0; i < g_hooks.size() && !g_clear_pending; ++i) {
        if (g_hooks[i].fn) g_hooks[i].fn();
    }
}

}  // namespace

// ---- back-end choice ----------------------------------------------------------

void SelectBackend(BackendKind kind, const NullOptions& options) {
    // Current() follows g_kind, so the old back end has to be closed before the kind changes.
    if (g_selected && Current().IsOpen()) Current().Close();
    g_kind = kind;
    g_selected = true;
    g_presented = 0;
    g_have_last_flip_end = false;
    // Has to precede Select: the reset clears the joystick count, which the null back end's Select
    // then sets from its options.
    backend::ResetInputState();
    backend::SetJoyDeviceReader({});
    internal::UseVirtualClock(kind == BackendKind::Null);
    backend::Backend& b = Current();
    b.Select(options);
    // The handlers look up Current() when a message is shown instead of holding a reference to one
    // back end.
    internal::SetMessageBoxHandlers({
        [](const std::string& text, bool serious) { Current().Notify(text, serious); },
        [](const std::string& text) { return Current().Confirm(text); },
    });
}

BackendKind CurrentBackend() { return g_kind; }

void InitBackend() {
    if (!g_selected) SelectBackend(g_kind);
    Current().Init();
}

// ---- the display ----------------------------------------------------------------

void SetAppTitle(const std::string& title) {
    g_title = title;
    Current().SetTitle(title);
}

bool OpenDisplay(int width, int height, int depth, int hz) {
    if (!g_selected) SelectBackend(g_kind);
    // Tested before the close below, so a refused size leaves an open display as it was.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    if (Current().IsOpen()) Current().Close();
    // By now the earlier display is closed. If opening fails, none is open, and the stored width,
    // height and screen size stay at their previous values.
    if (!Current().Open(width, height, depth, hz)) return false;
    g_width = width;
    g_height = height;
    ResizeScreen(width, height);
    return true;
}

void CloseDisplay() {
    if (Current().IsOpen()) Current().Close();
}

bool DisplayIsOpen() { return Current().IsOpen(); }
int DisplayWidth() { return g_width; }
int DisplayHeight() { return g_height; }
int DesktopDepth() { return Current().DesktopDepth(); }
void HideMouse() { Current().SetMouseVisible(false); }
void ShowMouse() { Current().SetMouseVisible(true); }

void SetWindowIconFromAsset(const std::string& url) {
    if (g_kind == BackendKind::Null) return;  // no window to carry it
    std::vector<unsigned char> bytes;
    Pixmap icon;
    std::string error;
    // When the file cannot be read, DecodePng is not called and error stays empty, so the message
    // ends after the name.
    if (!ReadWholeFile(url, bytes) || !DecodePng(bytes.data(), bytes.size(), icon, nullptr, &error)) {
        std::cerr << "Cannot load the window icon \"" << url << "\"" << (error.empty() ? "" : ": ") << error
                  << std::endl;
        return;
    }
    // Our pixels are premultiplied; the desktop wants straight alpha.
    for (Pixel& p : icon.pixels) {
        int a, r, g, b;
        Unpremultiply(p, a, r, g, b);
        p = MakePixel(a, r, g, b);
    }
    Current().SetIcon(icon);
}

void SetScreenSaverInhibited(bool inhibited) { Current().SetScreenSaverInhibited(inhibited); }

const std::vector<std::uint32_t>* LastPresentedPixels() { return Current().LastPresented(); }

void PollSystem() { Current().Poll(); }

// ---- presenting ---------------------------------------------------------------

void AddFlipHook(int priority, std::function<void()> hook) {
    if (g_hooks_running)
        g_pending_hooks.push_back({priority, std::move(hook)});
    else
        InsertHook({priority, std::move(hook)});
}

void ClearFlipHooks() {
    if (g_hooks_running) {
        g_clear_pending = true;
        // Drops hooks added earlier in this same run too, as a clear outside a run would.
        g_pending_hooks.clear();
    } else {
        g_hooks.clear();
    }
}

// A hook that throws leaves before the count goes up and before Present, so that picture is
// neither counted nor shown.
void Flip() {
    const auto start = std::chrono::steady_clock::now();
    if (g_cost_recorder && g_have_last_flip_end) {
        g_cost_recorder(std::chrono::duration<double, std::micro>(start - g_last_flip_end).count());
    }
    backend::Backend& b = Current();
    b.BeginFrame();
    RunFlipHooks();
    // Counted before Present, which therefore sees 1 for the first picture.
    ++g_presented;
    b.Present(g_presented);
    g_last_flip_end = std::chrono::steady_clock::now();
    g_have_last_flip_end = true;
}

long PresentedFrames() { return g_presented; }

void SetFrameCostRecorder(std::function<void(double us)> recorder) {
    g_cost_recorder = std::move(recorder);
    // The next Flip only sets a new starting point; the new recorder gets its first cost from the
    // Flip after that.
    g_have_last_flip_end = false;
}

// ---- input scripts ------------------------------------------------------------

bool ParseInputScript(const std::string& text, std::vector<std::uint8_t>& out, std::string* error) {
    // Longer than anyone plays (about 46 hours); it keeps a typing slip such as
    // "99999999999 J" from asking for all of the memory.
    constexpr std::uint64_t MAX_FRAMES = 10000000;
    auto fail = [&](long line, const std::string& what) {
        if (error) *error = "line " + std::to_string(line) + ": " + what;
        return false;
    };
    std::vector<std::uint8_t> frames;
    std::size_t pos = 0;
    long line_number = 0;
    // The <= lets a last line without a line feed through. Text that is empty or ends in a line
    // feed yields one more empty line, which is skipped as blank.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++line_number;
        // Cut before splitting, so "30 RJ # run" still has exactly two words.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::vector<std::string> words;
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
            std::size_t j = i;
            while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
            if (j > i) words.push_back(line.substr(i, j - i));
            i = j;
        }
        if (words.empty()) continue;
        if (words.size() != 2)
            return fail(line_number, "expected \"COUNT BUTTONS\" (for example \"30 RJ\" or \"10 -\")");
        if (!std::all_of(words[0].begin(), words[0].end(), [](char c) { return c >= '0' && c <= '9'; }))
            return fail(line_number, "the count \"" + words[0] + "\" is not a whole number of 0 or more");
        std::uint64_t count = 0;
        for (char c : words[0]) {
            count = count * 10 + std::uint64_t(c - '0');
            // Stops at the first value over the limit, so a very long row of digits cannot
            // overflow count.
            if (count > MAX_FRAMES) break;
        }
        if (count > MAX_FRAMES || frames.size() + count > MAX_FRAMES)
            return fail(line_number, "the script may hold at most " + std::to_string(MAX_FRAMES) + " frames");
        std::uint8_t mask = 0;
        // Only a lone "-" means none; "R-" fails as an unknown button. Letters are combined by or,
        // so "RJ" gives 8 | 16 = 24 and a repeated letter changes nothing.
        if (words[1] != "-") {
            for (char c : words[1]) {
                switch (c) {
                    case 'U': mask |= ScriptUp; break;
                    case 'D': mask |= ScriptDown; break;
                    case 'L': mask |= ScriptLeft; break;
                    case 'R': mask |= ScriptRight; break;
                    case 'J': mask |= ScriptJump; break;
                    case 'S': mask |= ScriptStart; break;
                    case 'E': mask |= ScriptEscape; break;
                    default:
                        return fail(line_number, "unknown button '" + std::string(1, c) +
                                                     "' (buttons are U D L R J S E, or - for none)");
                }
            }
        }
        frames.insert(frames.end(), count, mask);
    }
    // Reached only when every line was good, which is what leaves out untouched on an error.
    out = std::move(frames);
    return true;
}

// ---- helpers of the back ends -------------------------------------------------

namespace backend {

const std::string& AppTitle() { return g_title; }

std::string MessageBoxText(const std::string& text) {
    std::string s;
    s.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            s += '\n';
            // Skips the line feed of a CR LF pair so that it makes one break: "a\r\nb\rc" becomes
            // "a\nb\nc".
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            s += text[i];
        }
    }
    return s;
}

// The first call sets the base and waits for nothing. At 60 Hz the next deadlines are base +
// 16666666, 33333333 and 50000000 ns, so a second call at base + 10000000 waits 6666666.
std::int64_t FramePacer::WaitBeforePresent(std::int64_t now_ns) {
    if (!started_) {
        started_ = true;
        base_ = now_ns;
        index_ = 0;
        return 0;
    }
    ++index_;
    const std::int64_t deadline = Deadline(index_);
    if (now_ns >= deadline) {
        const std::int64_t period = 1000000000 / rate_;
        // With max_behind 3 at 60 Hz the schedule restarts when a frame is over 49999998 ns late.
        // A smaller delay keeps base and index, so the following waits shrink until the schedule
        // is met again.
        if (now_ns - deadline > std::int64_t(max_behind_) * period) {
            base_ = now_ns;  // far behind: start the schedule again from here
            index_ = 0;
        }
        return 0;
    }
    return deadline - now_ns;
}

}  // namespace backend

}  // namespace plat

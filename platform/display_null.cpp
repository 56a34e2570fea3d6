// The headless back end: no window, no device, never paces or sleeps. Input
// comes from a script of button masks, pictures can be captured as PNG files,
// the clock and the silent audio advance by 1/60 s per presented frame, and
// message boxes are logged and answered with a set default. A run is the same
// for the same seed, script and options.
#include <algorithm>
#include <iostream>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/audio.h"
#include "platform/display.h"
#include "platform/display_backend.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/internal.h"
#include "platform/raster.h"
#include "platform/system.h"

namespace plat {

namespace backend {

namespace {

// Script buttons and the keys of the default bindings they press.
struct ScriptKey {
    std::uint8_t bit;
    int vk;
};
constexpr ScriptKey SCRIPT_KEYS[] = {
    {ScriptUp, 38},   {ScriptDown, 40},  {ScriptLeft, 37},   {ScriptRight, 39},
    {ScriptJump, 32}, {ScriptStart, 13}, {ScriptEscape, 27},
};

class NullDisplay final : public Backend {
public:
    void Select(const NullOptions& options) override {
        options_ = options;
        open_ = false;
        applied_entries_ = 0;
        held_ = 0;
        captured_.clear();
        have_capture_ = false;
        clock_ms_ = 0;
        input_feed::SetJoystickCount(std::clamp(options.joysticks, 0, JOY_PORTS));
    }

    void Init() override {}

    bool Open(int, int, int, int) override {
        open_ = true;
        return true;
    }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    int DesktopDepth() override { return 32; }
    void SetTitle(const std::string&) override {}
    void SetMouseVisible(bool) override {}
    void SetIcon(const Pixmap&) override {}
    void Poll() override {}
    void SetScreenSaverInhibited(bool) override {}

    // Frame alignment of scripted input. Script entry i holds the buttons
    // that are down while the game makes presented picture i + 1: entry i is
    // applied at the end of Flip i, after its hooks ran and its picture was
    // captured, and stays until the end of Flip i + 1. Entry 0 is applied as
    // the first Flip begins, before its hooks, so that nothing the start-up
    // does (a keyboard flush, say) loses it. So the flip hooks of presented
    // frame n (from 1), where the game samples its controllers, and any code
    // between Flip n - 1 and Flip n see entry n - 1. The game reads its
    // controllers as sampled by the previous Flip's hooks, so what it reads
    // while making its frame n (from 0) comes from entry n - 1.
    void BeginFrame() override {
        if (applied_entries_ == 0) ApplyEntry(0);
    }

    void Present(long frame) override {
        const auto shot = options_.shots.find(frame);
        if (options_.keep_presented || shot != options_.shots.end()) Capture();
        if (shot != options_.shots.end()) SaveShot(frame, shot->second);
        // 1000/60 ms a frame, kept exact over time: 16, 17, 17, 16, 17, 17, ...
        const std::int64_t now_ms = std::int64_t(frame) * 1000 / 60;
        internal::AdvanceVirtualClock(now_ms - clock_ms_);
        clock_ms_ = now_ms;
        AdvanceSilentAudio(1.0 / 60.0);
        ApplyEntry(std::size_t(frame));
        if (options_.frame_limit > 0 && frame >= options_.frame_limit) End(0);
    }

    void Notify(const std::string& text, bool serious) override {
        std::cerr << (serious ? "Error: " : "Notice: ") << MessageBoxText(text) << std::endl;
    }

    bool Confirm(const std::string& text) override {
        std::cerr << "Question: " << MessageBoxText(text) << " (answered "
                  << (options_.confirm_answer ? "OK" : "Cancel") << ")" << std::endl;
        return options_.confirm_answer;
    }

    const std::vector<std::uint32_t>* LastPresented() const override {
        return have_capture_ && options_.keep_presented ? &captured_ : nullptr;
    }

private:
    // Presses what the entry adds and releases what it drops, as key events of
    // the default bindings; past the end of the script nothing is held.
    void ApplyEntry(std::size_t index) {
        const std::uint8_t mask = index < options_.script.size() ? options_.script[index] : 0;
        const std::uint8_t changed = mask ^ held_;
        for (const ScriptKey& k : SCRIPT_KEYS) {
            if (!(changed & k.bit)) continue;
            if (mask & k.bit)
                input_feed::KeyPress(k.vk);
            else
                input_feed::KeyRelease(k.vk);
        }
        held_ = mask;
        applied_entries_ = index + 1;
    }

    // The picture as a display shows it: opaque (a premultiplied pixel shown
    // without its alpha is the pixel over black).
    void Capture() {
        const Pixmap& screen = Screen();
        const std::size_t n = screen.pixels.size();
        captured_.resize(n);
        const Pixel* s = screen.pixels.data();
        std::uint32_t* d = captured_.data();
        std::size_t i = 0;
#if defined(__SSE2__)
        const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
        for (; i + 16 <= n; i += 16) {
            const __m128i* sv = reinterpret_cast<const __m128i*>(s + i);
            __m128i* dv = reinterpret_cast<__m128i*>(d + i);
            const __m128i a = _mm_loadu_si128(sv), b = _mm_loadu_si128(sv + 1);
            const __m128i c = _mm_loadu_si128(sv + 2), e = _mm_loadu_si128(sv + 3);
            _mm_storeu_si128(dv, _mm_or_si128(a, opaque));
            _mm_storeu_si128(dv + 1, _mm_or_si128(b, opaque));
            _mm_storeu_si128(dv + 2, _mm_or_si128(c, opaque));
            _mm_storeu_si128(dv + 3, _mm_or_si128(e, opaque));
        }
#endif
        for (; i < n; ++i) d[i] = s[i] | 0xFF000000u;
        capture_width_ = screen.width;
        capture_height_ = screen.height;
        have_capture_ = true;
    }

    void SaveShot(long frame, const std::string& path) {
        Pixmap shot;
        shot.width = capture_width_;
        shot.height = capture_height_;
        shot.pixels.assign(captured_.begin(), captured_.end());
        std::string error;
        if (!SavePngFile(path, shot, &error)) {
            RuntimeError("Cannot save the picture of frame " + std::to_string(frame) + " to \"" + path + "\"" +
                         (error.empty() ? "" : ": " + error));
        }
    }

    NullOptions options_;
    bool open_ = false;
    std::size_t applied_entries_ = 0;
    std::uint8_t held_ = 0;
    std::vector<std::uint32_t> captured_;
    int capture_width_ = 0;
    int capture_height_ = 0;
    bool have_capture_ = false;
    std::int64_t clock_ms_ = 0;
};

}  // namespace

Backend& NullBackend() {
    static NullDisplay display;
    return display;
}

}  // namespace backend

}  // namespace plat

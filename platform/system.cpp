/*
 * Holds the process-wide services in file-level state: clock, random generator, exit handlers,
 * message boxes, power flags and data folder. End and RuntimeError throw, and RunProgram catches
 * what they throw, runs the exit handlers and returns the exit code. A virtual clock and
 * replaceable message boxes let the same program run without real waiting or dialogs.
 */
#include "platform/system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "platform/internal.h"

namespace plat {

// ---- clock ----------------------------------------------------------------

namespace {
bool g_virtual_clock = false;
std::int64_t g_virtual_ms = 0;
}  // namespace

void internal::UseVirtualClock(bool on) { g_virtual_clock = on; }
void internal::AdvanceVirtualClock(std::int64_t ms) { g_virtual_ms += ms; }

std::int64_t Millisecs() {
    if (g_virtual_clock) return g_virtual_ms;
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Delay(int ms) {
    if (ms <= 0) return;
    // With the virtual clock nothing sleeps: the delay is added to the counter, so a loop waiting
    // on Millisecs still sees time pass.
    if (g_virtual_clock) {
        g_virtual_ms += ms;
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::uint64_t RealTimeSeed() {
    using namespace std::chrono;
    return std::uint64_t(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

// ---- random numbers (xoshiro256**) ----------------------------------------

namespace {
// The state must not become all zeros, because the generator would then return zero for good.
std::uint64_t g_rng[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 1};

// k must lie in 1..63; a k of 0 would shift by 64, which is undefined.
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t Next() {
    const std::uint64_t result = Rotl(g_rng[1] * 5, 7) * 9;
    // Taken before the XORs below change g_rng[1]. Those steps feed on each other's results, so
    // reordering them changes the sequence.
    const std::uint64_t t = g_rng[1] << 17;
    g_rng[2] ^= g_rng[0];
    g_rng[3] ^= g_rng[1];
    g_rng[1] ^= g_rng[2];
    g_rng[0] ^= g_rng[3];
    g_rng[2] ^= t;
    g_rng[3] = Rotl(g_rng[3], 45);
    return result;
}
}  // namespace

void SeedRnd(std::uint64_t seed) {
    // splitmix64 spreads the seed over the state.
    for (auto& s : g_rng) {
        seed += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        s = z ^ (z >> 31);
    }
}

int Rand(int a, int b) {
    if (a > b) std::swap(a, b);
    // The bounds are widened before subtracting, since the full int range has a span of 2^32 and
    // would overflow an int. Rand(3, 1) swaps to 1..3, the span is 3, and the remainder 0..2 is
    // added to 1.
    std::uint64_t span = std::uint64_t(std::int64_t(b) - std::int64_t(a)) + 1;
    return int(std::int64_t(a) + std::int64_t(Next() % span));
}

double Rnd(double a, double b) {
    // The top 53 bits fill a double's precision exactly; scaled by 2^-53 they give a u from 0 up
    // to, but not including, 1.
    double u = double(Next() >> 11) * (1.0 / 9007199254740992.0);
    return a + (b - a) * u;
}

// ---- ending the program ---------------------------------------------------

namespace {
std::vector<std::function<void()>>& Handlers() {
    // Built on first use, so a handler can be registered even while other files' static objects
    // are still being constructed.
    static std::vector<std::function<void()>> h;
    return h;
}
void RunExitHandlers() {
    auto& h = Handlers();
    while (!h.empty()) {
        // The handler is moved out and removed before it runs. It therefore runs once, and a
        // handler that calls OnEnd can grow the list without disturbing itself; the loop then
        // picks up the newcomer next.
        auto fn = std::move(h.back());
        h.pop_back();
        try {
            fn();
        } catch (...) {
            // An exit handler must not stop the others.
        }
    }
}
}  // namespace

void OnEnd(std::function<void()> handler) { Handlers().push_back(std::move(handler)); }

void End(int code) { throw ProgramEnd{code}; }

void RuntimeError(const std::string& message) { throw RuntimeErrorSignal(message); }

int RunProgram(const std::function<void()>& body) {
    int code = 0;
    try {
        body();
    } catch (const ProgramEnd& e) {
        code = e.code;
    } catch (const RuntimeErrorSignal& e) {
        // Flushed first so that normal output written earlier comes before the error message.
        std::fflush(stdout);
        std::cerr << e.what() << std::endl;
        code = 255;
    }
    // Placed after the catch blocks so that a normal return, End and a runtime error all pass
    // through it.
    RunExitHandlers();
    std::fflush(stdout);
    return code;
}

// ---- message boxes --------------------------------------------------------

namespace {
internal::MessageBoxHandlers g_boxes;
}

void internal::SetMessageBoxHandlers(MessageBoxHandlers handlers) { g_boxes = std::move(handlers); }

void Notify(const std::string& text, bool serious) {
    if (g_boxes.notify) {
        g_boxes.notify(text, serious);
    } else {
        std::cerr << (serious ? "Error: " : "Notice: ") << text << std::endl;
    }
}

bool Confirm(const std::string& text) {
    // Without an installed handler the question is only logged and answered with OK, so the
    // program never waits for a user here.
    if (g_boxes.confirm) return g_boxes.confirm(text);
    std::cerr << "Question: " << text << " (answered OK)" << std::endl;
    return true;
}

void CollectGarbage() {}

// ---- power settings -------------------------------------------------------

namespace {
PowerFlags g_power;
}

PowerFlags GetPowerFlags() { return g_power; }

void SetPowerFlags(const PowerFlags& flags) {
    g_power = flags;
    // The sense is inverted: an active screen saver means no inhibition. The other two flags are
    // only stored for GetPowerFlags.
    SetScreenSaverInhibited(!flags.screen_saver_active);
}

// ---- files ----------------------------------------------------------------

namespace {
std::string g_data_dir;
bool g_data_dir_set = false;

std::string ExecutableDir() {
    char buf[4096];
    // readlink does not terminate its result, so one byte of the buffer is held back for the zero
    // written at buf[n].
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    std::string p(buf);
    auto slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

}  // namespace

std::string DataDir() {
    if (g_data_dir_set) return g_data_dir;
    std::string exe = ExecutableDir();
    if (::access(exe.c_str(), W_OK) == 0) {
        g_data_dir = exe;
    } else {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // A relative XDG_DATA_HOME is ignored, and HOME is tried next. If neither helps, the
        // executable's folder is used even though it is not writable.
        if (xdg && *xdg == '/')
            g_data_dir = std::string(xdg) + "/kipwren";
        else if (home && *home)
            g_data_dir = std::string(home) + "/.local/share/kipwren";
        else
            g_data_dir = exe;
    }
    // The choice is made once; later changes to the environment or to permissions do not move the
    // folder. SetDataDir sets the same flag, so its folder replaces the choice whenever it is
    // called.
    g_data_dir_set = true;
    return g_data_dir;
}

void SetDataDir(const std::string& dir) {
    g_data_dir = dir;
    g_data_dir_set = true;
}

std::string DataPath(const std::string& file_name) { return DataDir() + "/" + file_name; }

}  // namespace plat

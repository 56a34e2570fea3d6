// Clock, random numbers, exit handlers, runtime errors, message boxes and the
// system's power settings.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/file_write.h"

namespace plat {

// Milliseconds of uptime from a monotonic clock. The null back end advances
// it by a fixed step per presented frame so that runs are reproducible.
std::int64_t Millisecs();
void Delay(int ms);
// Seconds since the epoch from the real-time clock (random seeds).
std::uint64_t RealTimeSeed();

// One shared generator for the whole game.
void SeedRnd(std::uint64_t seed);
// A random integer between the two bounds, both included, in either order.
int Rand(int a, int b);
// A random real in [a, b).
double Rnd(double a = 0.0, double b = 1.0);

// Exit handlers run in reverse order of registration when the program ends,
// through End, a runtime error or a close request.
void OnEnd(std::function<void()> handler);

// Thrown to unwind the game's loops to RunProgram; never caught elsewhere.
struct ProgramEnd {
    int code;
};
struct RuntimeErrorSignal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Ends the program with the exit code (exit handlers run).
[[noreturn]] void End(int code);
// Ends the program with the message on standard error and exit status 255.
[[noreturn]] void RuntimeError(const std::string& message);

// Runs the program body, catching End and runtime errors; runs the exit
// handlers and answers the exit status (0, the code passed to End, or 255).
// Prints a runtime error's message and a line feed on standard error.
int RunProgram(const std::function<void()>& body);

// Message boxes: a notice (serious or not) and an OK/Cancel question (true
// for OK). The null back end logs them to standard error and answers with its
// configured default.
void Notify(const std::string& text, bool serious = false);
bool Confirm(const std::string& text);

// One collection pass of the object memory (reference counting frees
// everything already; kept for the dispatcher's rhythm).
void CollectGarbage();

// The system's power settings for this log-on. On Linux only the screen
// saver exists; it is inhibited through the display back end.
struct PowerFlags {
    bool low_power_active = true;
    bool power_off_active = true;
    bool screen_saver_active = true;
};
PowerFlags GetPowerFlags();
void SetPowerFlags(const PowerFlags& flags);

// Where the game keeps "options.xml" and "saved.dat": the executable's folder
// when it is writable, otherwise $XDG_DATA_HOME/kipwren (created on demand).
// Tests and tools may set it.
std::string DataDir();
void SetDataDir(const std::string& dir);
std::string DataPath(const std::string& file_name);
// Writing them safely: WriteFileAtomic in platform/file_write.h.

}  // namespace plat

// kipwren-run: the real game with options for tests, tools and benchmarks.
// It starts the game exactly as the game does, on the window back end or
// headless, and can script the input, capture pictures, stop after a number
// of frames, start at a chosen frame or level and print the game state.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/dispatcher.h"
#include "tools/run/gamestate.h"
#include "core/frames.h"
#include "core/progress.h"
#include "core/runner_settings.h"
#include "app/startup.h"
#include "platform/assets.h"
#include "platform/display.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/raster.h"
#include "platform/stream.h"
#include "platform/system.h"

namespace {

// The same status serves for a malformed option, a wrong combination of options and a file named
// by an option that cannot be read.
constexpr int USAGE_STATUS = 2;

const char* const kUsage =
    "usage: kipwren-run [options]\n"
    "  --null                 headless: no window, no sound device, never paced. Data files\n"
    "                         (\"options.xml\", \"saved.dat\") go to a fresh temporary folder,\n"
    "                         removed at the end, unless KW_DATA_DIR names a folder\n"
    "  --frames N             stop after N presented frames\n"
    "  --seed S               seed the random generator with S instead of the clock\n"
    "  --input FILE           scripted input: lines \"COUNT BUTTONS\" (U D L R J S E or -)\n"
    "  --shot K:FILE.png      save presented frame K (from 1) as a PNG; repeatable\n"
    "  --frame F              start the dispatcher at frame F (11: the scene, then world 15)\n"
    "  --world W --level L    start level play (frame 1) at world W (1-15), level L (1-10)\n"
    "  --frame 14 --world W   start the classic game of world W: 16 version 1, 17 version 2\n"
    "    [--mode M]           play mode 0-2 (default 2, one level)\n"
    "    [--score S]          start score (default 0: the level file's start score)\n"
    "  --state                print the game state as one JSON line at the end\n"
    "  --bench                print the update-and-draw cost per frame as one JSON line\n"
    "  --bench-log FILE       with --bench: also write each frame's cost in microseconds to\n"
    "                         FILE, one line \"FRAME COST\" a presented frame from the second\n"
    "                         on (a frame is timed from the end of the one before)\n"
    "  --list-assets          print the names of the embedded assets and exit\n"
    "  --level-file FILE      read the world's level file from FILE\n"
    "  --trace                print one JSON line per presented frame\n"
    "  --grid                 print the level grid as one JSON line after each level load\n"
    "Environment: KW_DATA_DIR  folder for \"options.xml\" and \"saved.dat\".\n"
    "Exit status: 0 normal end, 255 runtime error, 2 bad options.\n";

// The _set flags record that an option was given, which its value cannot show: "--mode 2" equals
// the default, yet still calls for --world and --level. A frames value of 0 means no limit, and it
// cannot be typed, since --frames takes 1 or more.
struct Options {
    bool null_backend = false;
    long frames = 0;
    bool seed_set = false;
    std::uint64_t seed = 0;
    std::string input_file;
    std::map<long, std::string> shots;
    bool frame_set = false;
    int frame = 0;
    bool world_set = false, level_set = false, mode_set = false, score_set = false;
    int world = 0, level = 0, mode = 2, score = 0;
    bool state = false, bench = false, list_assets = false, trace = false, grid = false;
    std::string level_file;
    std::string bench_log;
};

// Reads a whole decimal number within lo..hi, both included, and leaves out alone on failure.
// errno is cleared first because strtoll reports overflow there and does not reset it on success.
// The end pointer turns down leftovers, so "12x" fails instead of reading as 12.
bool ParseLong(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// strtoull would take "-1" and wrap it to the largest 64-bit value, hence the look at the first
// character. Base 0 lets the prefix choose the notation: "0x10" is 16 and "010" is 8.
bool ParseSeed(const std::string& text, std::uint64_t& out) {
    if (text.empty() || text[0] == '-') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    if (errno != 0 || !end || *end != '\0') return false;
    out = v;
    return true;
}

// Hands back the status so that a caller can report and leave in one return statement.
int Usage(const std::string& problem) {
    if (!problem.empty()) std::fprintf(stderr, "kipwren-run: %s\n", problem.c_str());
    std::fputs(kUsage, stderr);
    return USAGE_STATUS;
}

// Answers 0 when the options are good, else the usage status.
int ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i past the value, so the loop does not read it as an option. The next argument is
        // taken whatever it looks like: "--input --state" names a file called "--state".
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        if (arg == "--null") {
            o.null_backend = true;
        } else if (arg == "--state") {
            o.state = true;
        } else if (arg == "--bench") {
            o.bench = true;
        } else if (arg == "--list-assets") {
            o.list_assets = true;
        } else if (arg == "--trace") {
            o.trace = true;
        } else if (arg == "--grid") {
            o.grid = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            // -1 is a third answer beside 0 and the usage status: main stops on it, but with exit
            // status 0, because asking for help is no error.
            return -1;
        } else if (arg == "--frames") {
            if (!value(v) || !ParseLong(v, 1, LONG_MAX, n)) return Usage("--frames needs a count of 1 or more");
            o.frames = long(n);
        } else if (arg == "--seed") {
            if (!value(v) || !ParseSeed(v, o.seed)) return Usage("--seed needs a non-negative number");
            o.seed_set = true;
        } else if (arg == "--input") {
            if (!value(o.input_file) || o.input_file.empty()) return Usage("--input needs a file");
        } else if (arg == "--shot") {
            if (!value(v)) return Usage("--shot needs K:FILE.png");
            // The first colon splits the argument, so the file name may hold more of them:
            // "12:a:b.png" saves frame 12 as "a:b.png". A second --shot for the same frame
            // replaces the first, as the map holds one file a frame.
            const auto colon = v.find(':');
            if (colon == std::string::npos || colon + 1 >= v.size() ||
                !ParseLong(v.substr(0, colon), 1, LONG_MAX, n))
                return Usage("--shot needs K:FILE.png with a frame K of 1 or more");
            o.shots[long(n)] = v.substr(colon + 1);
        } else if (arg == "--frame") {
            if (!value(v) || !ParseLong(v, INT_MIN, INT_MAX, n)) return Usage("--frame needs a frame number");
            o.frame_set = true;
            o.frame = int(n);
        } else if (arg == "--world") {
            if (!value(v) || !ParseLong(v, 1, 17, n)) return Usage("--world needs a world from 1 to 17");
            o.world_set = true;
            o.world = int(n);
        } else if (arg == "--level") {
            if (!value(v) || !ParseLong(v, 1, 10, n)) return Usage("--level needs a level from 1 to 10");
            o.level_set = true;
            o.level = int(n);
        } else if (arg == "--mode") {
            if (!value(v) || !ParseLong(v, 0, 2, n)) return Usage("--mode needs a play mode from 0 to 2");
            o.mode_set = true;
            o.mode = int(n);
        } else if (arg == "--score") {
            if (!value(v) || !ParseLong(v, 0, INT_MAX, n)) return Usage("--score needs a score of 0 or more");
            o.score_set = true;
            o.score = int(n);
        } else if (arg == "--bench-log") {
            if (!value(o.bench_log) || o.bench_log.empty()) return Usage("--bench-log needs a file");
        } else if (arg == "--level-file") {
            if (!value(o.level_file) || o.level_file.empty()) return Usage("--level-file needs a file");
        } else {
            return Usage("unknown option " + arg);
        }
    }
    // --frame 14 --world 16|17: the classic game of that world, from its
    // attract mode.
    const bool classic = o.frame_set && o.frame == 14 && o.world_set && !o.level_set;
    // The combinations are checked after the loop, so the order of the options on the command line
    // does not matter.
    if (classic && o.world < 16) return Usage("--frame 14 takes --world 16 or 17 (the classic game's versions)");
    // "--frame 14 --world 16 --level 2" ends here: the level makes classic false, and worlds above
    // 15 are open to the classic start alone.
    if (o.world_set && !classic && o.world > 15) return Usage("--world 16 and 17 go with --frame 14");
    // Outside the classic start a world without a level, or a level without a world, names no
    // place to start.
    if (!classic && o.world_set != o.level_set) return Usage("--world and --level go together");
    if ((o.mode_set || o.score_set) && (!o.world_set || classic))
        return Usage("--mode and --score need --world and --level");
    // Once this has passed, a frame and a world given together can only be the classic start. The
    // start hook in main relies on that when it picks its branch.
    if (o.world_set && o.frame_set && !classic) return Usage("--frame and --world cannot be combined");
    if (!o.bench_log.empty() && !o.bench) return Usage("--bench-log goes with --bench");
    // Checked before anything starts, so a mistyped path ends as a bad option and not in the
    // middle of a run.
    if (!o.level_file.empty() && !plat::FileExists(o.level_file))
        return Usage("cannot read the level file " + o.level_file);
    return 0;
}

// The script's buttons as the keys of the default bindings.
constexpr int kScriptKeys[7] = {38, 40, 37, 39, 32, 13, 27};

// Turns a state (which buttons are down) into events (what changed). Bit b stands for entry b of
// kScriptKeys, and fed remembers what was sent last. With fed 0b001 and held 0b101, only bit 2
// differs, so key 37 is pressed and key 38 stays down without a second press.
void FeedScriptButtons(std::uint8_t held, std::uint8_t& fed) {
    for (int b = 0; b < 7; ++b) {
        const std::uint8_t bit = std::uint8_t(1u << b);
        if ((held & bit) && !(fed & bit)) plat::input_feed::KeyPress(kScriptKeys[b]);
        if (!(held & bit) && (fed & bit)) plat::input_feed::KeyRelease(kScriptKeys[b]);
    }
    fed = held;
}

struct BenchStats {
    std::vector<double> samples;
};

// Takes its own copy of the samples because it sorts them: WriteBenchLog needs the caller's list
// still in frame order.
std::string BenchJson(std::vector<double> s) {
    char buf[256];
    // With no samples there is no middle or last element to read, so the line is written out with
    // zeros.
    if (s.empty()) return "{\"frames\":0,\"median_us\":0,\"p99_us\":0,\"max_us\":0,\"fps\":0}";
    double sum = 0;
    for (double v : s) sum += v;
    std::sort(s.begin(), s.end());
    // For an even count this is the upper of the two middle values: of 4 samples, s[2].
    const double median = s[s.size() / 2];
    // The index is cut down to a whole number and held within the list: 150 samples give 148.5, so
    // s[148], the second largest.
    const double p99 = s[std::min(s.size() - 1, std::size_t(double(s.size()) * 0.99))];
    const double mean = sum / double(s.size());
    // Frames per second follow from the mean cost, not the median: a mean of 250 microseconds
    // gives 4000. The test keeps a mean of zero from dividing.
    const double fps = mean > 0 ? 1e6 / mean : 0;
    std::snprintf(buf, sizeof buf, "{\"frames\":%zu,\"median_us\":%.1f,\"p99_us\":%.1f,\"max_us\":%.1f,\"fps\":%.1f}",
                  s.size(), median, p99, s.back(), fps);
    return buf;
}

// Each frame's cost on a line of its own with the number of the presented
// frame: the first cost is that of the second frame, timed from the end of
// the first.
bool WriteBenchLog(const std::string& path, const std::vector<double>& samples) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    for (std::size_t i = 0; i < samples.size(); ++i) std::fprintf(f, "%zu %.1f\n", i + 2, samples[i]);
    // The error flag has to be read before fclose ends the stream's life. fclose stands first in
    // the return expression so that the file is closed even after a failed write, and its own
    // result counts because buffered text may reach the disk only then.
    const bool ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

// Everything is set up before RunProgram: options, data folder, back end, overrides, then hooks.
// The reports follow once it has returned. The hooks and the cost recorder hold references to
// locals of this function, which is sound because those outlive the run.
int main(int argc, char** argv) {
    Options o;
    const int parsed = ParseOptions(argc, argv, o);
    if (parsed == -1) return 0;
    if (parsed != 0) return parsed;

    if (o.list_assets) {
        // Listing needs the registry filled but no back end and no game, so it leaves before
        // either is set up.
        plat::RegisterBuiltInAssets();
        for (const std::string& name : plat::RegisteredAssetNames()) std::printf("%s\n", name.c_str());
        return 0;
    }

    plat::NullOptions null_options;
    std::vector<std::uint8_t> script;
    if (!o.input_file.empty()) {
        std::vector<unsigned char> bytes;
        // Script errors return here, before the temporary folder is made, so these returns have
        // nothing to remove.
        if (!plat::ReadWholeFile(o.input_file, bytes)) return Usage("cannot read the input file " + o.input_file);
        std::string error;
        if (!plat::ParseInputScript(std::string(bytes.begin(), bytes.end()), script, &error))
            return Usage("bad input script " + o.input_file + ": " + error);
    }

    // Where the data files go.
    std::string temp_data_dir;
    // An empty KW_DATA_DIR counts as unset. With a window and no variable, no folder is set here
    // at all.
    if (const char* dir = std::getenv("KW_DATA_DIR"); dir && *dir) {
        plat::SetDataDir(dir);
    } else if (o.null_backend) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kipwren-run-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X's in place, so it gets the string's own
        // buffer, and tmpl holds the real path afterwards.
        if (!mkdtemp(tmpl.data())) {
            std::fprintf(stderr, "kipwren-run: cannot make a temporary data folder\n");
            return 255;
        }
        temp_data_dir = tmpl;
        plat::SetDataDir(temp_data_dir);
    }

    // The headless back end is handed the script, the shots and the frame limit. With a window,
    // the flip hook further down does these three jobs.
    if (o.null_backend) {
        null_options.script = script;
        null_options.shots = o.shots;
        null_options.keep_presented = false;  // the runner reads no picture but its shots
        null_options.frame_limit = o.frames;
        plat::SelectBackend(plat::BackendKind::Null, null_options);
    } else {
        plat::SelectBackend(plat::BackendKind::Sdl);
    }

    kw::level_file_override = o.level_file;
    if (o.seed_set) {
        kw::seed_override_set = true;
        kw::seed_override = o.seed;
    }

    int first_frame = 0;
    std::uint8_t fed_buttons = 0;
    // The start state is set inside this hook and not here in main, so that it is in place when
    // the dispatcher starts.
    kw::SetBeforeDispatcherHook([&] {
        if (o.frame_set) kw::frame_number = o.frame;
        if (o.frame_set && o.frame == kw::FRAME_BOSS_SCENE) {
            // As when the hub sends a file with fourteen worlds cleared to
            // the final world: the scene plays it from its first level.
            kw::current_world = kw::BOSS_WORLD;
            kw::current_level = 1;
            kw::play_mode = kw::PLAY_WORLD_RUN;
            kw::retries = 3;
        }
        // Only the classic start has both flags set. Level, mode, retries and score are left as
        // they are, since ParseOptions refuses --level, --mode and --score with it.
        if (o.frame_set && o.world_set) {
            // As after loading a save file that opened the classic planets.
            kw::SetDefaultRecords();
            kw::current_world = o.world;
        } else if (o.world_set) {
            // As after the fresh start, then straight into the level.
            kw::SetDefaultRecords();
            kw::current_world = o.world;
            kw::current_level = o.level;
            kw::play_mode = o.mode;
            kw::retries = 3;
            kw::score = o.score;
            kw::frame_number = 1;
        }
        // Read after the overrides above, so that --state reports the frame the run really starts
        // at.
        first_frame = kw::frame_number;

        // Hooks that run after AppHook in every presented frame.
        long presented = 0;
        const bool window = !o.null_backend;
        // The first entry has to be down before the first frame is made, as the flip hook runs
        // only once a frame has been presented.
        if (window && !script.empty()) FeedScriptButtons(script[0], fed_buttons);
        // presented and window are captured by value because they are locals of the outer hook and
        // are gone when it returns. mutable lets the closure count in its own copy of presented.
        plat::AddFlipHook(100, [&o, &script, &fed_buttons, presented, window]() mutable {
            ++presented;
            if (o.trace) std::printf("%s\n", kw::TraceJson(presented).c_str());
            if (!window) return;
            // The window back end has no script or capture of its own.
            if (auto it = o.shots.find(presented); it != o.shots.end()) {
                std::string error;
                if (!plat::SavePngFile(it->second, plat::Screen(), &error))
                    std::fprintf(stderr, "kipwren-run: cannot save %s: %s\n", it->second.c_str(), error.c_str());
            }
            // After frame n comes entry n, counted from 0. A script of 3 entries uses entry 0
            // before frame 1, entry 1 after frame 1 and entry 2 after frame 2. After frame 3 it
            // feeds 0, which releases whatever is still held.
            if (!script.empty())
                FeedScriptButtons(std::size_t(presented) < script.size() ? script[std::size_t(presented)] : 0,
                                  fed_buttons);
            // Comes last, so that the trace line and the picture of the final frame are done
            // before the run is ended.
            if (o.frames > 0 && presented >= o.frames) plat::End(0);
        });
    });

    if (o.grid) kw::SetLevelLoadedHook([] { std::printf("%s\n", kw::GridJson().c_str()); });

    BenchStats bench;
    if (o.bench) {
        // Room is set aside up front so that the list need not grow while frames are being timed.
        // "--frames 600" reserves 601 places. Without a limit, or with one of 2^24 or more, it
        // reserves 65536 and grows past that if needed.
        bench.samples.reserve(o.frames > 0 && o.frames < (1L << 24) ? std::size_t(o.frames) + 1 : 1u << 16);
        plat::SetFrameCostRecorder([&bench](double us) { bench.samples.push_back(us); });
    }

    int status = plat::RunProgram(kw::ProgramEntry);

    if (o.bench) {
        // The recorder points at bench, so it is taken off before the samples are read.
        plat::SetFrameCostRecorder(nullptr);
        std::printf("%s\n", BenchJson(bench.samples).c_str());
        if (!o.bench_log.empty() && !WriteBenchLog(o.bench_log, bench.samples)) {
            std::fprintf(stderr, "kipwren-run: cannot write %s\n", o.bench_log.c_str());
            // A log that cannot be written fails a run that went well, but does not hide the
            // status of one that had already failed.
            if (status == 0) status = 255;
        }
    }
    if (o.state) {
        std::string json = kw::GameStateJson();
        // Drops the closing brace so that two more fields fit into the same object: {"a":1}
        // becomes {"a":1,"first_frame":1,"exit_status":0}. This relies on GameStateJson ending in
        // "}" with nothing after it.
        json.pop_back();
        json += ",\"first_frame\":" + std::to_string(first_frame) + ",\"exit_status\":" + std::to_string(status) + "}";
        std::printf("%s\n", json.c_str());
    }
    std::fflush(stdout);
    // The name is set only when this run made the folder, so a folder from KW_DATA_DIR is not
    // removed. The error_code form keeps a failed removal from throwing, and the exit status stays
    // as it was.
    if (!temp_data_dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(temp_data_dir, ec);
    }
    return status;
}

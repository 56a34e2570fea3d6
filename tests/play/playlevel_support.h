// Shared by the level-play tests: a clean screen, effect list, progress state,
// controls and sound for in-process tests of the level's overlays and menus,
// with helpers to press buttons frame by frame and to watch sound effects; and
// for the scenarios, fixture world files in the level file format and a way to
// run the real program over them.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/controls.h"
#include "app/dispatcher.h"
#include "core/progress.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/audio_mixer.h"
#include "platform/display_backend.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/internal.h"
#include "platform/raster.h"
#include "platform/system.h"
#include "core/effects.h"
#include "play/levelgrid.h"
#include "play/playlevel.h"
#include "play/transitions.h"
#include "support/game_test.h"
#include "support/temp_dir.h"

namespace kwtest {

class PlayTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        kw::levelblackout_action_hook = [this](int location) { actions.push_back(location); };
        if (!kw::large_font) kw::large_font = kw::StandardFont::Create(kw::StandardFont::LARGE_FONT);
        if (!kw::small_font) kw::small_font = kw::StandardFont::Create(kw::StandardFont::SMALL_FONT);
        kw::current_world = 1;
        kw::current_level = 1;
    }

    // The effect sounds, for tests that watch which ones play.
    static void LoadSoundEffects() { kw::InitSoundUnit(); }
    static bool SoundPlaying(int n) {
        auto o = kw::sound_list.ValueAtIndex(n - 1);
        auto* fx = dynamic_cast<kw::SoundFX*>(o.get());
        return fx && plat::ChannelPlaying(fx->channel) && !plat::audio_internal::ChannelPaused(fx->channel);
    }
    static void SilenceSounds() { kw::SoundFX::StopAll(); }

    static void TransitionPass() {
        kw::effect_list.Each<kw::transition>([](kw::transition& t, const plat::LinkPtr& link) { t.Draw(link); });
    }

    // The fade-to-black actions that reached black (the hook replaces them).
    std::vector<int> actions;
};

// ---- fixture levels and the real program ------------------------------------------

// One level of a fixture world: 22 rows of 38 cells in the level-source
// characters ('.' empty), its start score, time and name.
struct FixtureLevel {
    std::vector<std::string> rows;
    int score = 100;
    int time = 150;
    std::string name = "TEST LEVEL";
};

// A floor at the bottom, the start at the left end and the given cells
// placed over it: {column 1..38, row 4..25, character}.
struct Cell {
    int col, row;
    char code;
};
inline FixtureLevel Level(std::vector<Cell> cells, int score = 100, int time = 150) {
    FixtureLevel l;
    l.rows.assign(22, std::string(38, '.'));
    l.score = score;
    l.time = time;
    for (const Cell& c : cells) l.rows[std::size_t(c.row - 4)][std::size_t(c.col - 1)] = c.code;
    return l;
}
// The plain level: start at column 2 of row 25, standing on the bottom wall.
inline FixtureLevel StillLevel(int score = 100, int time = 150) { return Level({{2, 25, '3'}}, score, time); }

// Writes a world file (levels 1..11; the levels not given are still levels)
// in the game's level file format.
inline void WriteWorldFile(const std::string& path, const std::map<int, FixtureLevel>& levels) {
    std::ofstream out(path, std::ios::binary);
    out << "40827\r\n61593\r\n";
    for (int n = 1; n <= 11; ++n) {
        auto it = levels.find(n);
        const FixtureLevel l = it != levels.end() ? it->second : StillLevel();
        std::string tiles;
        for (const std::string& r : l.rows)
            for (char c : r) tiles += c == '.' ? '0' : c;
        char st[16];
        std::snprintf(st, sizeof st, "%07d%03d", l.score, l.time);
        out << tiles << "\r\n" << st << "\r\n" << l.name << "\r\n";
    }
}

// Input script lines: {frames, buttons}.
struct Input {
    int frames;
    std::string buttons;
};
inline void WriteScript(const std::string& path, const std::vector<Input>& script) {
    std::ofstream out(path);
    for (const Input& i : script) out << i.frames << ' ' << (i.buttons.empty() ? "-" : i.buttons) << '\n';
}

struct RunResult {
    int status = -1;
    std::string out, err;
    // The numeric field of the last JSON line (the --state line).
    long Field(const std::string& name) const;
    // An entry of an array field: "level_scores" [w][l] or a flat array [i].
    long Entry(const std::string& name, int i, int j = -1) const;
    std::string LastLine() const;
};

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string RunQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs kipwren-run --null with the arguments, data files in `dir`.
inline RunResult RunGame(const TempDir& dir, const std::string& args) {
    const std::string out = dir.path() + "/run_out.txt", err = dir.path() + "/run_err.txt";
    const std::string cmd = "KW_DATA_DIR=" + RunQuote(dir.path()) + " " + RunQuote(KW_RUN_EXE) + " --null " + args +
                            " >" + RunQuote(out) + " 2>" + RunQuote(err) + " </dev/null";
    const int raw = std::system(cmd.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadText(out);
    r.err = ReadText(err);
    return r;
}

inline std::string RunResult::LastLine() const {
    std::string s = out;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    const auto nl = s.rfind('\n');
    return nl == std::string::npos ? s : s.substr(nl + 1);
}

inline long RunResult::Field(const std::string& name) const {
    const std::string line = LastLine();
    const auto at = line.find("\"" + name + "\":");
    if (at == std::string::npos) return -999999;
    return std::strtol(line.c_str() + at + name.size() + 3, nullptr, 10);
}

inline long RunResult::Entry(const std::string& name, int i, int j) const {
    const std::string line = LastLine();
    auto at = line.find("\"" + name + "\":[");
    if (at == std::string::npos) return -999999;
    at += name.size() + 4;
    auto skip = [&](int n) {
        // Past n entries of the array at `at` (entries may be arrays).
        for (int k = 0; k < n; ++k) {
            int depth = 0;
            while (at < line.size()) {
                const char c = line[at++];
                if (c == '[') ++depth;
                if (c == ']') --depth;
                if (c == ',' && depth == 0) break;
            }
        }
    };
    skip(i);
    if (j >= 0) {
        if (line[at] != '[') return -999999;
        ++at;
        skip(j);
    }
    return std::strtol(line.c_str() + at, nullptr, 10);
}

// A captured picture.
inline bool LoadPicture(const std::string& png, plat::Pixmap& pm) {
    std::string error;
    return plat::LoadPngFile(png, pm, nullptr, &error);
}
inline void RgbAt(const plat::Pixmap& pm, int x, int y, int& r, int& g, int& b) {
    int a;
    plat::Unpremultiply(pm.At(x, y), a, r, g, b);
}
// A pixel of a captured picture.
inline bool PixelOf(const std::string& png, int x, int y, int& r, int& g, int& b) {
    plat::Pixmap pm;
    std::string error;
    if (!plat::LoadPngFile(png, pm, nullptr, &error)) return false;
    int a;
    plat::Unpremultiply(pm.At(x, y), a, r, g, b);
    return true;
}

}  // namespace kwtest

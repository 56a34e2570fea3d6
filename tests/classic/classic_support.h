// Shared by the classic game's tests: a clean game state with the controls,
// the virtual clock and the embedded assets; fixture fields and level files;
// and the real program run headless.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "classic/retrocells.h"
#include "classic/retrofield.h"
#include "app/startup.h"
#include "classic/retrolayout.h"
#include "core/controls.h"
#include "core/frames.h"
#include "core/options.h"
#include "core/progress.h"
#include "core/screen.h"
#include "core/sound.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/display_backend.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/internal.h"
#include "play/levelgrid.h"
#include "support/game_test.h"
#include "support/temp_dir.h"

namespace kwtest {

class ClassicTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        kw::ClearLevelGrid();
    }
    void TearDown() override {
        kw::ClearLevelGrid();
        GameTest::TearDown();
    }
};

// A field of the grid's size for the hero alone: layer 0 as texts, rows 0 to
// 2 empty, the classic frame of walls round rows 3 to 26, everything else
// empty; cells are set by level coordinates (row 0 is grid row 3).
class TestField : public kw::RetroField {
public:
    TestField() {
        for (auto& column : cells_)
            for (auto& cell : column) cell.clear();
        for (int r = 0; r < kw::RETRO_ROWS; ++r)
            for (int c = 0; c < kw::RETRO_COLUMNS; ++c) {
                const bool frame = r == 0 || r == kw::RETRO_ROWS - 1 || c == 0 || c == kw::RETRO_COLUMNS - 1;
                cells_[std::size_t(c)][std::size_t(r + kw::RETRO_ROW_SHIFT)] = frame ? "03" : "00";
            }
    }
    const std::string& Get(int column, int row) const override {
        static const std::string wall = "03";
        if (column < 0 || column >= 40 || row < 0 || row >= 27) return wall;
        return cells_[std::size_t(column)][std::size_t(row)];
    }
    void Set(int column, int row, const std::string& code) override {
        if (column < 0 || column >= 40 || row < 0 || row >= 27) return;
        cells_[std::size_t(column)][std::size_t(row)] = code;
    }
    // Level coordinates.
    void Put(int column, int level_row, const std::string& code) { Set(column, level_row + 3, code); }
    const std::string& At(int column, int level_row) const { return Get(column, level_row + 3); }

private:
    std::array<std::array<std::string, 27>, 40> cells_;
};

// The bytes of a level file: 22 levels, each framed by walls with a start
// cell at (2, 22) unless the level's cells say otherwise.
struct FixtureFile {
    std::vector<unsigned char> bytes = std::vector<unsigned char>(std::size_t(kw::RETRO_FILE_BYTES), 0);
    FixtureFile() {
        for (int n = 0; n < kw::RETRO_LEVEL_COUNT; ++n) {
            for (int r = 0; r < kw::RETRO_ROWS; ++r)
                for (int c = 0; c < kw::RETRO_COLUMNS; ++c) {
                    const bool frame = r == 0 || r == kw::RETRO_ROWS - 1 || c == 0 || c == kw::RETRO_COLUMNS - 1;
                    Set(n, c, r, frame ? 0x03 : 0x00);
                }
            Set(n, n == 0 ? 4 : 2, n == 0 ? 8 : 22, 0x04);
        }
    }
    void Set(int level, int column, int row, unsigned char b) {
        bytes[std::size_t(level * kw::RETRO_LEVEL_BYTES + row * kw::RETRO_COLUMNS + column)] = b;
    }
    void Write(const std::string& path) const {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
};

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct CommandResult {
    int status = -1;
    std::string out, err;
};

// Runs a program of the build with its arguments, data files in `dir`.
inline CommandResult RunCommand(const TempDir& dir, const std::string& exe, const std::string& args) {
    const std::string out = dir.path() + "/cmd_out.txt", err = dir.path() + "/cmd_err.txt";
    const std::string cmd = "KW_DATA_DIR=" + Quote(dir.path()) + " " + Quote(exe) + " " + args + " >" + Quote(out) +
                            " 2>" + Quote(err) + " </dev/null";
    const int raw = std::system(cmd.c_str());
    CommandResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadText(out);
    r.err = ReadText(err);
    return r;
}

}  // namespace kwtest

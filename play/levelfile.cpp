#include "play/levelfile.h"

#include <string_view>

#include "core/progress.h"
#include "core/runner_settings.h"
#include "core/textint.h"
#include "platform/stream.h"
#include "platform/system.h"
#include "play/levelgrid.h"

namespace kw {

namespace {

bool IsBlankOrControl(unsigned char ch) { return ch <= 0x20 || ch == 0x7F; }

std::string TrimName(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlankOrControl(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && IsBlankOrControl(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// Pass 1: the file characters that carry a mark in layer 2.
void ApplyMarks(std::string* cell) {
    std::string& code = cell[0];
    if (code.size() != 1) return;
    switch (code[0]) {
        case 'T': code = "1"; cell[2] = "fake"; break;
        case 'e': code = "e"; cell[2] = "0"; break;
        case 'f': code = "e"; cell[2] = "1"; break;
        case 'g': code = "e"; cell[2] = "2"; break;
        case 'h': code = "e"; cell[2] = "3"; break;
        case 'i': code = "c"; cell[2] = "bomb"; break;
        default: break;
    }
}

// Pass 4: the eight prize-block characters, with the way their prizes run.
void ApplyPrizeDirections(std::string* cell) {
    std::string& code = cell[0];
    if (code.size() != 1) return;
    const char* block = nullptr;
    const char* way = nullptr;
    switch (code[0]) {
        case 'N': block = "N"; way = "0"; break;
        case 'O': block = "O"; way = "0"; break;
        case 'W': block = "N"; way = "1"; break;
        case 'X': block = "O"; way = "1"; break;
        case 'Y': block = "N"; way = "2"; break;
        case 'Z': block = "O"; way = "2"; break;
        case 'a': block = "N"; way = "3"; break;
        case 'b': block = "O"; way = "3"; break;
        default: return;
    }
    code = block;
    cell[1] = way;
}

}  // namespace

std::string LevelFileName(int world) {
    if (world <= 0) return "demoplay.kwl";
    return "world" + std::to_string(world) + ".kwl";
}

int ReadLevelFile(int& start_column, int& start_row, int& time) {
    // The file of the current world (or a fixture named on the runner's
    // command line).
    const std::string url =
        level_file_override.empty() ? "incbin::" + LevelFileName(current_world) : level_file_override;
    plat::StreamPtr file = plat::OpenStream(url);
    if (!file) plat::RuntimeError("file not found");

    // Only the game's own level files are read.
    if (file->ReadLine() != LEVEL_FILE_CHECK_1) plat::RuntimeError("invaild file");
    if (file->ReadLine() != LEVEL_FILE_CHECK_2) plat::RuntimeError("invaild file");

    // Skip the levels before this one (a short file just reads empty lines).
    for (int level = 1; level < current_level && !file->Eof(); ++level)
        for (int line = 0; line < 3; ++line) file->ReadLine();

    // The tile line.
    const std::string tiles = file->ReadLine();

    // The border walls.
    for (int c = 0; c < GRID_COLUMNS; ++c) {
        level_grid[c][3][0] = "1";
        level_grid[c][GRID_ROWS - 1][0] = "1";
    }
    for (int r = LEVEL_FIELD_FIRST_ROW; r < LEVEL_FIELD_FIRST_ROW + LEVEL_FIELD_ROWS; ++r) {
        level_grid[0][r][0] = "1";
        level_grid[GRID_COLUMNS - 1][r][0] = "1";
    }

    // The playable field; a short line leaves blanks.
    for (int i = 0; i < LEVEL_TILE_LINE_LENGTH; ++i) {
        std::string* cell = level_grid[i % LEVEL_FIELD_COLUMNS + LEVEL_FIELD_FIRST_COLUMN]
                                      [i / LEVEL_FIELD_COLUMNS + LEVEL_FIELD_FIRST_ROW];
        cell[0].assign(1, i < int(tiles.size()) ? tiles[std::size_t(i)] : ' ');
        cell[2].clear();
    }

    // Start score and time (the demo's line is not looked at).
    const std::string score_time = file->ReadLine();
    if (current_world > 0) {
        level_file_score = TextToInt(std::string_view(score_time).substr(0, 7));
        if (score == 0) score = level_file_score;
        if (score_time.size() != std::size_t(LEVEL_SCORE_TIME_LENGTH))
            plat::RuntimeError("Improper score and time setting");
        time = TextToInt(std::string_view(score_time).substr(7, 3));
    }

    // The name; the secret room's and the demo's are not kept.
    const std::string name = file->ReadLine();
    if (current_level != SECRET_ROOM_LEVEL && IsWorld(current_world) && IsLevel(current_level))
        level_names[current_world - 1][current_level - 1] = TrimName(name);

    // Done with the file.
    file.reset();

    // Marks.
    for (int r = 0; r < GRID_ROWS; ++r)
        for (int c = 0; c < GRID_COLUMNS; ++c) ApplyMarks(level_grid[c][r]);

    // Autotile frames, and the start cell (the last one found wins). Fake
    // walls are still walls here, so they blend into their neighbours.
    for (int r = 0; r < GRID_ROWS; ++r) {
        for (int c = 0; c < GRID_COLUMNS; ++c) {
            std::string* cell = level_grid[c][r];
            if (cell[0] == "1" || cell[0] == "2" || cell[0] == "R" || cell[0] == "S") {
                cell[1] = AutoTileFrame(c, r, cell[0]);
            } else if (cell[0] == "3") {
                cell[0] = "0";
                start_column = c;
                start_row = r;
            }
        }
    }

    // Fake walls become passable.
    for (int r = 0; r < GRID_ROWS; ++r) {
        for (int c = 0; c < GRID_COLUMNS; ++c) {
            std::string* cell = level_grid[c][r];
            if (cell[0] == "1" && cell[2] == "fake") {
                cell[0] = "11";
                cell[2].clear();
            }
        }
    }

    // Prize blocks and the way their prizes run.
    for (int r = 0; r < GRID_ROWS; ++r)
        for (int c = 0; c < GRID_COLUMNS; ++c) ApplyPrizeDirections(level_grid[c][r]);

    return 0;
}

}  // namespace kw

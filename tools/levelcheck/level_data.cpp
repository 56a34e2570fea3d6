/*
 * Loads a level in two passes, first as raw text lines and then through the game's own reader, and
 * checks the outcome against the layout rules. LoadLevel fills a LevelData that keeps copies of
 * both forms: character counts come from the raw line, positions and neighbours from the grid. The
 * checks therefore need a level that loaded successfully, and they append messages to the caller's
 * list instead of stopping at the first. Loading works through the game's globals and leaves them
 * set to the last level read; Install puts a kept grid back into them.
 */
#include "tools/levelcheck/level_data.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/progress.h"
#include "core/runner_settings.h"
#include "play/levelfile.h"
#include "platform/stream.h"
#include "platform/system.h"

namespace kwtools::levelcheck {

namespace {

std::string Where(int world, int level) {
    if (level == SECRET_ROOM) return "world " + std::to_string(world) + " secret room";
    return "world " + std::to_string(world) + " level " + std::to_string(level);
}

std::string CellText(int c, int r) { return "(" + std::to_string(c) + ", " + std::to_string(r) + ")"; }

// The hint messages of the game, by key 100 x world + level.
constexpr int HINT_KEYS[] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 203, 205, 206, 209,
                             303, 304, 305, 308, 310, 401, 405, 407, 408, 502, 505, 601, 602, 701, 802, 804,
                             805, 807, 809, 903, 907, 1006, 1007, 1009, 1101, 1108, 1204, 1206, 1309, 1410};

// The hints that tell the player a toll must be paid on the way (the points
// to gather before a hazard that cannot be gone round).
constexpr int TOLL_HINT_KEYS[] = {310, 1410};

// File characters a level may hold.
bool KnownFileChar(char c) {
    // The digits 0 to 4, all capitals and the small letters a to i are known, so '5' and 'j' are
    // not. Being static, the string is built once and not again for each tile.
    static const std::string known = "01234ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghi";
    return known.find(c) != std::string::npos;
}

}  // namespace

int LevelData::CountRaw(char c) const { return int(std::count(raw_tiles.begin(), raw_tiles.end(), c)); }

// Goes row by row, so cells, and the messages made from them, come out from top to bottom. The
// whole code is compared: asking for "1" does not find "11".
std::vector<std::pair<int, int>> LevelData::Cells(const std::string& code) const {
    std::vector<std::pair<int, int>> out;
    for (int r = 0; r < kw::GRID_ROWS; ++r)
        for (int c = 0; c < kw::GRID_COLUMNS; ++c)
            if (grid[c][r][0] == code) out.emplace_back(c, r);
    return out;
}

// Writes every layer of every cell, so nothing of the grid that was there before survives. The
// current world, level and score are not touched.
void LevelData::Install() const {
    for (int c = 0; c < kw::GRID_COLUMNS; ++c)
        for (int r = 0; r < kw::GRID_ROWS; ++r)
            for (int l = 0; l < kw::GRID_LAYERS; ++l) kw::level_grid[c][r][l] = grid[c][r][l];
}

bool LoadLevel(const LevelSource& source, int world, int level, LevelData& out, std::string& error) {
    // Starts from an empty record, so a reused `out` cannot carry values over from an earlier
    // level. After a failure it holds only what was read up to that point.
    out = LevelData();
    out.world = world;
    out.level = level;
    const std::string url = source.level_file.empty() ? "incbin::" + kw::LevelFileName(world) : source.level_file;

    // The raw lines first: the rules count file characters, and a malformed
    // line is reported here instead of ending the program in the reader.
    plat::StreamPtr file = plat::OpenStream(url);
    if (!file) {
        error = Where(world, level) + ": the level file " + url + " cannot be opened";
        return false;
    }
    // Both header lines must be consumed here, in this order, for the next read to stand on the
    // first line of level 1.
    if (file->ReadLine() != kw::LEVEL_FILE_CHECK_1 || file->ReadLine() != kw::LEVEL_FILE_CHECK_2) {
        error = Where(world, level) + ": " + url + " is not a level file of the game";
        return false;
    }
    // A level takes three lines, of which the first two are used below. Level 4 therefore skips 9
    // lines and the secret room, level 11, skips 30.
    for (int l = 1; l < level; ++l)
        for (int line = 0; line < 3; ++line) file->ReadLine();
    out.raw_tiles = file->ReadLine();
    const std::string score_time = file->ReadLine();
    // Asked before the stream is released. It tells a file that ends too early from a blank tile
    // line in the middle, and only the first gets the "no such level" remark.
    const bool at_end = file->Eof();
    file.reset();
    if (int(out.raw_tiles.size()) != kw::LEVEL_TILE_LINE_LENGTH) {
        error = Where(world, level) + ": the tile line has " + std::to_string(out.raw_tiles.size()) +
                " characters, not " + std::to_string(kw::LEVEL_TILE_LINE_LENGTH) +
                (at_end && out.raw_tiles.empty() ? " (the file has no such level)" : "");
        return false;
    }
    if (int(score_time.size()) != kw::LEVEL_SCORE_TIME_LENGTH) {
        error = Where(world, level) + ": the score and time line \"" + score_time + "\" is not " +
                std::to_string(kw::LEVEL_SCORE_TIME_LENGTH) + " characters long";
        return false;
    }

    // Then the game's own reader into the game's own grid.
    kw::level_file_override = source.level_file;
    // ReadLevelFile is handed nothing but its three results, so the choice of level has to be in
    // the globals before the call. They keep these values after LoadLevel returns.
    kw::current_world = world;
    kw::current_level = level;
    kw::score = 0;
    kw::ClearLevelGrid();
    int col = -1, row = -1, time = 0;
    try {
        kw::ReadLevelFile(col, row, time);
    } catch (const plat::RuntimeErrorSignal& e) {
        error = Where(world, level) + ": the game cannot read the level: " + e.what();
        return false;
    }
    out.start_column = col;
    out.start_row = row;
    out.time = time;
    out.file_score = kw::level_file_score;
    // The secret room gets no name: level 11 would index past the ten names counted by LEVELS. The
    // world is not tested here, so callers must pass a valid one.
    if (level >= 1 && level <= LEVELS) out.name = kw::level_names[world - 1][level - 1];
    // Keeps a copy, because the next level loaded reuses the same global grid.
    for (int c = 0; c < kw::GRID_COLUMNS; ++c)
        for (int r = 0; r < kw::GRID_ROWS; ++r)
            for (int l = 0; l < kw::GRID_LAYERS; ++l) out.grid[c][r][l] = kw::level_grid[c][r][l];
    return true;
}

// Levels stay below 100, so a key belongs to one level only: world 3 level 10 gives 310. No key in
// the list ends in 11, so a secret room never has one.
bool HasHintKey(int world, int level) {
    const int key = 100 * world + level;
    return std::find(std::begin(HINT_KEYS), std::end(HINT_KEYS), key) != std::end(HINT_KEYS);
}

bool HintAnnouncesToll(int world, int level) {
    const int key = 100 * world + level;
    return std::find(std::begin(TOLL_HINT_KEYS), std::end(TOLL_HINT_KEYS), key) != std::end(TOLL_HINT_KEYS);
}

// Looks the column up in the span of its row: (7, 11) lies in 7..32 and is overwritten, (6, 11) is
// not. (5, 10) is outside its span but counts as a cleared corner.
bool RebuildOverwrites(int column, int row) {
    // Columns written by the YOU WIN lettering, its two lines and the framing
    // patterns, row by row (rows 10..21).
    struct Span {
        int first, last;
    };
    static const Span spans[12] = {{9, 30}, {7, 32}, {5, 34}, {5, 34}, {4, 35}, {4, 35},
                                   {4, 35}, {4, 35}, {5, 34}, {6, 33}, {7, 32}, {9, 30}};
    // Must come before the table lookup, which has entries for these twelve rows only.
    if (row < 10 || row > 21) return false;
    const Span s = spans[row - 10];
    if (column >= s.first && column <= s.last) return true;
    // The framing clears the cells beside the top corners.
    return (row == 10 || row == 11) && (column == 5 || column == 34);
}

// Sorts the level into secret room, boss arena, power item level or ordinary level, and applies
// the rules of that kind. A broken rule does not end the check, so one run can report several
// faults of a level.
void CheckLayout(const LevelData& lv, std::vector<std::string>& failures) {
    const std::string where = Where(lv.world, lv.level);
    auto fail = [&](const std::string& what) { failures.push_back(where + ": " + what); };
    const bool room = lv.level == SECRET_ROOM;
    const bool arena = lv.world == 15 && lv.level == 10;
    const bool power_level = lv.world <= 14 && lv.level == 10;

    for (std::size_t i = 0; i < lv.raw_tiles.size(); ++i) {
        const char ch = lv.raw_tiles[i];
        if (!KnownFileChar(ch)) {
            // The raw line holds the field row by row: the remainder gives the column and the
            // quotient the row, both moved by the field's first cell to match grid coordinates.
            const int c = int(i) % kw::LEVEL_FIELD_COLUMNS + kw::LEVEL_FIELD_FIRST_COLUMN;
            const int r = int(i) / kw::LEVEL_FIELD_COLUMNS + kw::LEVEL_FIELD_FIRST_ROW;
            fail(std::string("unknown tile character '") + ch + "' at " + CellText(c, r));
        }
    }

    const int starts = lv.CountRaw('3');
    if (starts != 1) fail("has " + std::to_string(starts) + " start cells \"3\"; exactly one is needed");
    if (lv.file_score != ENTRY_SCORE)
        fail("the start score is " + std::to_string(lv.file_score) + "; every level line uses 100");
    if (!room && lv.time < 1) fail("has no time (0 seconds)");

    const int exits = lv.CountRaw('4');
    const int powers = lv.CountRaw('I');
    const int secrets = lv.CountRaw('d');
    const int plain_messages = lv.CountRaw('c');
    // A secret room returns early because the later rules do not fit it. It must hold a message
    // block although its key, such as 111 for world 1, is no hint key, which the hint rule below
    // would report.
    if (room) {
        if (exits < 1) fail("has no exit \"4\" (it clears the level the room was entered from)");
        if (plain_messages != 1)
            fail("has " + std::to_string(plain_messages) + " message blocks \"c\"; a secret room has one (the world's secret text)");
        if (secrets) fail("holds a hidden secret block \"d\"; a secret room has none");
        if (powers) fail("holds a power item \"I\"; only level 10 of worlds 1-14 has one");
        return;
    }
    if (power_level) {
        if (powers < 1) fail("has no power item \"I\"; level 10 of worlds 1-14 ends with it");
    } else {
        if (powers) fail("holds a power item \"I\"; only level 10 of worlds 1-14 has one");
        // The arena may lack an exit, and a power item level is not asked for one at all.
        if (!arena && exits < 1) fail("has no exit \"4\"");
    }
    if (lv.level == 10 && secrets) fail("holds a hidden secret block \"d\"; level 10 may not (it would skip the power item)");
    // A hidden secret block needs a tell: a coin or treasure under it, up
    // to four cells down, or a notch of the ceiling it fills (solid above it
    // and on both sides).
    for (auto [c, r] : lv.Cells("d")) {
        auto solid = [&](int cc, int rr) {
            const std::string& code = lv.grid[cc][rr][0];
            return code == "1" || code == "2" || code == "11";
        };
        // The notch is tried first; if it is found, the search below ends before its first step.
        bool tell = solid(c - 1, r) && solid(c + 1, r) && solid(c, r - 1);
        // A block in row 5 is searched for in rows 6 to 9. Walls in between do not stop the
        // search, and the range ends at 'H' so that the power item "I" is no tell.
        for (int rr = r + 1; rr <= r + 4 && rr < kw::GRID_ROWS && !tell; ++rr) {
            const std::string& code = lv.grid[c][rr][0];
            tell = code.size() == 1 && code[0] >= 'A' && code[0] <= 'H';
        }
        if (!tell)
            fail("the hidden secret block at " + CellText(c, r) +
                 " has no tell: put a coin under it (up to four cells down) or set it in a notch of the ceiling");
    }
    // Key and block must agree in both directions: a hint without a block fails, and so does a
    // block without a hint.
    if (HasHintKey(lv.world, lv.level)) {
        if (plain_messages < 1)
            fail("has no message block \"c\"; its hint (key " + std::to_string(100 * lv.world + lv.level) +
                 ") needs one where the player meets what it talks about");
    } else if (plain_messages) {
        fail("has " + std::to_string(plain_messages) + " message block(s) \"c\" but no hint text (key " +
             std::to_string(100 * lv.world + lv.level) + " is not a hint key)");
    }

    if (arena) {
        if (exits > 1) fail("the boss arena has " + std::to_string(exits) + " exits \"4\"; at most one");
        if (lv.CountRaw('i')) fail("the boss arena holds an exploding message block \"i\"");
        // The column is still -1 when the reader found no start cell; the grid lookup below needs
        // a real one.
        if (lv.start_column >= 0) {
            // The boss appears at (320, 240); the hero starts well away from it.
            const double dx = lv.start_column * 16 + 8 - 320.0, dy = lv.start_row * 16 + 8 - 240.0;
            if (std::sqrt(dx * dx + dy * dy) < 96.0)
                fail("the start cell " + CellText(lv.start_column, lv.start_row) +
                     " is too close to the boss's place (320, 240); keep it at least 96 pixels away");
            const std::string& below = lv.grid[lv.start_column][lv.start_row + 1][0];
            if (below != "1" && below != "2")
                fail("the start cell " + CellText(lv.start_column, lv.start_row) + " does not stand on a wall or glass");
        }
        for (int r = 10; r <= 21; ++r) {
            for (int c = 1; c <= 38; ++c) {
                const std::string& code = lv.grid[c][r][0];
                const bool wall = code == "1" || code == "2" || code == "11";
                if (!wall) continue;
                // The lanes are tested first because they are stricter than the rebuild: a wall at
                // (5, 12) would be overwritten, yet it is still refused.
                if ((c >= 4 && c <= 6) || (c >= 33 && c <= 35))
                    fail("the boss arena's side lanes (columns 4-6 and 33-35, rows 10-21) must be free of walls; " +
                         CellText(c, r) + " holds \"" + code + "\"");
                else if (!RebuildOverwrites(c, r))
                    fail("the wall " + CellText(c, r) +
                         " stands at mid height where the after-boss rebuild does not overwrite it");
            }
        }
    }
}

void CheckWorldLayout(int world, const std::vector<const LevelData*>& levels, std::vector<std::string>& failures) {
    int count = 0;
    std::string where;
    for (const LevelData* lv : levels) {
        // Null entries, level 10 and the secret room do not count towards the total.
        if (!lv || lv->level < 1 || lv->level > 9) continue;
        const int n = lv->CountRaw('d');
        count += n;
        // Lists a level once however many blocks it holds; one block each in levels 3 and 7 gives
        // "3, 7".
        if (n) where += (where.empty() ? "" : ", ") + std::to_string(lv->level);
    }
    if (count != 1)
        failures.push_back("world " + std::to_string(world) + ": has " + std::to_string(count) +
                           " hidden secret blocks \"d\" in levels 1-9" + (where.empty() ? "" : " (levels " + where + ")") +
                           "; exactly one opens the world's secret room");
}

}  // namespace kwtools::levelcheck

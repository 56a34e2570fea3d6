#include "boss/rebuild.h"

#include <string>

#include "core/sound.h"
#include "platform/system.h"
#include "play/levelgrid.h"
#include "play/stars.h"

namespace kw {

namespace {

struct Cell {
    int c, r;
};

// YOU WIN, letter by letter in the order the coins appear (steps 0..75).
constexpr Cell LETTERS[] = {
    // Y
    {8, 13}, {8, 14}, {8, 15}, {8, 16}, {9, 16}, {10, 16}, {10, 15}, {10, 14}, {10, 13}, {10, 17}, {9, 18}, {8, 18},
    // O
    {12, 13}, {13, 13}, {14, 13}, {14, 14}, {14, 15}, {14, 16}, {14, 17}, {14, 18}, {13, 18}, {12, 18}, {12, 17},
    {12, 16}, {12, 15}, {12, 14},
    // U
    {16, 13}, {16, 14}, {16, 15}, {16, 16}, {16, 17}, {16, 18}, {17, 18}, {18, 18}, {18, 17}, {18, 16}, {18, 15},
    {18, 14}, {18, 13},
    // W
    {21, 13}, {21, 14}, {21, 15}, {21, 16}, {21, 17}, {21, 18}, {22, 18}, {23, 18}, {24, 18}, {25, 17}, {25, 16},
    {25, 15}, {25, 14}, {25, 13}, {23, 17}, {23, 16}, {23, 15}, {23, 14}, {23, 13},
    // I
    {27, 13}, {27, 14}, {27, 15}, {27, 16}, {27, 17}, {27, 18},
    // N
    {29, 18}, {29, 17}, {29, 16}, {29, 15}, {29, 14}, {29, 13}, {30, 13}, {31, 14}, {31, 15}, {31, 16}, {31, 17},
    {31, 18},
};
constexpr int LETTER_STEPS = int(sizeof(LETTERS) / sizeof(LETTERS[0]));  // 76
constexpr int LAST_STEP = 97;

std::string& Code(int c, int r) { return level_grid[c][r][0]; }

bool IsCollectable(const std::string& code) { return code.size() == 1 && code[0] >= 'A' && code[0] <= 'H'; }

// Writes a code and re-tiles its neighbours when it is a wall or glass.
void Put(int c, int r, const char* code) {
    Code(c, r) = code;
    const std::string s(code);
    if (s == "1" || s == "2") RetileAround(c, r, s);
}

// A treasure drawn uniformly from "B" to "H".
std::string RandomTreasure() { return std::string(1, char('B' + plat::Rand(0, 6))); }

// The two passes of patterns 5 and 6: every (column, upper row, lower row)
// in the order listed, first on the upper rows, then again on the lower ones.
struct Pair {
    int c, r1, r2;
    const char* code;
};

void WritePasses(const Pair* cells, int n) {
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) Put(cells[i].c, pass == 0 ? cells[i].r1 : cells[i].r2, cells[i].code);
}

}  // namespace

void PostBossLevelSetup::ArenaCell(int k, int& column, int& row) {
    column = (k % 38) + 1;
    row = ((k / 38) % 22) + 4;
}

int PostBossLevelSetup::Update() {
    // Clearing: two cells a frame keep only empty cells, walls and glass.
    if (lvl_point_counter < ARENA_CELLS) {
        do {
            int c = 0, r = 0;
            ArenaCell(lvl_point_counter, c, r);
            std::string& code = Code(c, r);
            if (code != "0" && code != "1" && code != "2") {
                const std::string old = code;
                code = "0";
                if (old == "R" || old == "S") RetileAround(c, r, old);
            }
            ++lvl_point_counter;
        } while (lvl_point_counter % 2 != 0 && lvl_point_counter < ARENA_CELLS);
        return 0;
    }
    if (lvl_point_done == 0) {
        lvl_point_done = 1;
        return 0;
    }
    // Level play fades the world's second look in meanwhile.
    if (lvl_fader < MAX_LVL_FADE) {
        ++lvl_fader;
        return 0;
    }
    if (lvl_fade_done == 0) {
        lvl_fade_done = 1;
        return 0;
    }
    // Building: the lettering grows a step every second frame, the framing
    // follows every tenth.
    if (lvl_set_counter < BUILD_FRAMES) {
        const int t = lvl_set_counter;
        if (t % 2 == 0 && t < 196) YouWin(t / 2);
        else if (t >= 196 && t % 10 == 0) AddCrystals((t - 196) / 10);
        ++lvl_set_counter;
        return 0;
    }
    // Giving back: coins for the hundreds first, then a treasure a thousand.
    if (score_diff > 0) {
        score_diff -= score_diff % 100;
        if (score_diff > 0) {
            if (score_diff % 1000 == 0) {
                score_diff -= 1000;
                PlaceObject(RandomTreasure().c_str());
            } else {
                score_diff -= 100;
                PlaceObject("A");
            }
            return 0;
        }
    }
    if (lvl_set_done == 0) {
        lvl_set_done = 1;
        return 0;
    }
    if (lvl_exit_counter == 0) {
        if (NoCollectables()) lvl_exit_counter = 1;
        return 0;
    }
    if (lvl_exit_counter < EXIT_WAIT) {
        ++lvl_exit_counter;
        return 0;
    }
    if (lvl_exit_counter == EXIT_WAIT) {
        lvl_exit_counter = EXIT_WAIT + 1;
        SoundFX::Play(SFX_POWER_ITEM);
        for (const Cell& e : {Cell{1, 4}, Cell{1, 25}, Cell{38, 4}, Cell{38, 25}}) {
            itemstarflash::Create(e.c == 1 ? 16 : 608, e.r == 4 ? 64 : 400);
            Code(e.c, e.r) = "4";
        }
    }
    return 0;
}

int PostBossLevelSetup::YouWin(int step) {
    if (step < 0 || step > LAST_STEP) return 0;
    if (step < LETTER_STEPS) {
        Code(LETTERS[step].c, LETTERS[step].r) = "A";
    } else {
        // The lines above and below: row 11 growing from column 9 to 30,
        // row 20 from column 30 to 9.
        Code(step - 67, 11) = "A";
        Code(106 - step, 20) = "A";
    }
    return 0;
}

int PostBossLevelSetup::PlaceObject(const char* code) {
    const int k = plat::Rand(0, ARENA_CELLS - 1);
    for (int i = k; i < k + ARENA_CELLS; ++i) {
        int c = 0, r = 0;
        ArenaCell(i, c, r);
        if (Code(c, r) == "0") {
            Code(c, r) = code;
            return 0;
        }
    }
    return 0;  // no empty cell: the points are lost
}

int PostBossLevelSetup::NoCollectables() {
    for (int k = 0; k < ARENA_CELLS; ++k) {
        int c = 0, r = 0;
        ArenaCell(k, c, r);
        if (IsCollectable(Code(c, r))) return 0;
    }
    return 1;
}

int PostBossLevelSetup::AddCrystals(int pattern) {
    switch (pattern) {
    case 0:
    case 1:
    case 2: {
        // Rows 15 / 16, 14 / 17, 13 / 18: treasures around the letters' coins,
        // walls between the letters in the middle band.
        const int upper = 15 - pattern, lower = 16 + pattern;
        for (int row : {upper, lower})
            for (int c = 7; c <= 32; ++c) {
                if (Code(c, row) == "A") continue;
                const bool wall = pattern == 0 && (c == 7 || c == 11 || c == 15 || c == 19 || c == 20 || c == 24 ||
                                                   c == 28 || c == 32);
                Put(c, row, wall ? "1" : "H");
            }
        break;
    }
    case 3:
        for (int row : {12, 19})
            for (int c = 8; c <= 31; ++c) {
                const bool glass = c == 9 || c == 13 || c == 17 || c == 22 || c == 26 || c == 30;
                Put(c, row, glass ? "2" : "H");
            }
        break;
    case 4:
        for (int row : {10, 21}) {
            for (int c : {19, 18, 16}) Put(c, row, "D");
            for (int c : {20, 21, 23}) Put(c, row, "E");
        }
        break;
    case 5: {
        static constexpr Pair CELLS[] = {{17, 10, 21, "C"}, {15, 10, 21, "C"}, {13, 10, 21, "C"},
                                         {10, 10, 21, "C"}, {7, 12, 19, "C"},  {6, 15, 16, "C"},
                                         {22, 10, 21, "F"}, {24, 10, 21, "F"}, {26, 10, 21, "F"},
                                         {29, 10, 21, "F"}, {32, 12, 19, "F"}, {33, 15, 16, "F"}};
        WritePasses(CELLS, 12);
        break;
    }
    case 6: {
        static constexpr Pair CELLS[] = {{14, 10, 21, "B"}, {12, 10, 21, "B"}, {11, 10, 21, "B"}, {9, 10, 21, "B"},
                                        {8, 11, 20, "B"},  {7, 11, 20, "B"},  {6, 12, 19, "B"},  {6, 13, 18, "B"},
                                        {6, 14, 17, "B"},  {5, 13, 18, "B"},  {5, 14, 17, "B"},  {5, 15, 16, "B"},
                                        {4, 15, 16, "B"},  {4, 14, 17, "2"},
                                        {25, 10, 21, "G"}, {27, 10, 21, "G"}, {28, 10, 21, "G"}, {30, 10, 21, "G"},
                                         {31, 11, 20, "G"}, {32, 11, 20, "G"}, {33, 12, 19, "G"}, {33, 13, 18, "G"},
                                         {33, 14, 17, "G"}, {34, 13, 18, "G"}, {34, 14, 17, "G"}, {34, 15, 16, "G"},
                                         {35, 15, 16, "G"}, {35, 14, 17, "2"}};
        WritePasses(CELLS, 28);
        for (int row : {10, 11, 12})
            for (int c : {5, 34}) {
                Code(c, row) = "0";
                RetileAround(c, row, "1");
                RetileAround(c, row, "2");
            }
        break;
    }
    default: break;
    }
    return 0;
}

}  // namespace kw

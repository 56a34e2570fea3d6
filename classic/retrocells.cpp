/*
 * Answers what a cell's code text means from one constant table of rows. A lookup turns the
 * two-digit text into a byte value and uses that as the index into 256 row pointers, which are
 * built on the first call and only read after that, so no search over the rows is needed. Text
 * that is not two upper-case hexadecimal digits, and bytes without a row, end at one shared row
 * that draws and does nothing.
 */
#include "classic/retrocells.h"

#include <array>

#include "core/sound_ids.h"

namespace kw {

namespace {

constexpr int SOUND_COIN = SFX_COIN;
constexpr int SOUND_HURT = SFX_BURN;
constexpr int SOUND_BLOCK = SFX_BLOCK_HIT;
constexpr int SOUND_TREASURE = SFX_TREASURE;
constexpr int SOUND_POWER_ITEM = SFX_POWER_ITEM;
constexpr int SOUND_SECRET = SFX_SECRET_FOUND;
constexpr int BLOCK_SCORE = 50;

// code, frame, solid, belt, hidden, touch {score, sound, clears, door},
// head hit {becomes, sound, score, prize}
const RetroCellInfo CELLS[] = {
    {"00", 0, false, 0, false, {}, {}},
    {"01", 1, false, 0, false, {100, SOUND_COIN, true, false}, {}},
    {"02", 2, false, 0, false, {-200, SOUND_HURT, true, false}, {}},
    {"03", 3, true, 0, false, {}, {}},
    {"05", 4, true, 1, false, {}, {}},
    {"06", 5, true, -1, false, {}, {}},
    {"07", 6, false, 0, false, {-500, SOUND_HURT, true, false}, {}},
    {"08", 7, false, 0, false, {-500, SOUND_HURT, true, false}, {}},
    {"09", 8, false, 0, false, {1000, SOUND_TREASURE, true, false}, {}},
    {"0A", 9, true, 0, false, {}, {}},
    {"0B", 10, false, 0, false, {1000, SOUND_TREASURE, true, false}, {}},
    {"0C", 11, true, 1, false, {}, {}},
    {"0D", 11, true, -1, false, {}, {}},
    {"0E", 0, false, 0, true, {}, {"1E", SOUND_BLOCK, BLOCK_SCORE, ""}},
    {"0F", 12, true, 0, false, {}, {"1E", SOUND_BLOCK, BLOCK_SCORE, "01"}},
    {"10", 3, false, 0, false, {}, {}},
    {"11", 12, true, 0, false, {}, {"1E", SOUND_BLOCK, BLOCK_SCORE, "02"}},
    {"12", 14, false, 0, false, {10000, SOUND_POWER_ITEM, true, false}, {}},
    {"13", 15, true, 0, false, {}, {}},
    {"14", 0, false, 0, true, {}, {"15", SOUND_SECRET, BLOCK_SCORE, ""}},
    {"15", 16, false, 0, false, {0, 0, true, true}, {}},
    {"1E", 13, true, 0, false, {}, {}},
};

const RetroCellInfo NO_CELL = {"", -1, false, 0, false, {}, {}};

// The table by byte value, for the two-digit texts; everything else is
// looked up by text.
struct ByteTable {
    std::array<const RetroCellInfo*, 256> by_byte{};
    std::array<std::string, 256> text{};
    // Each byte first points to NO_CELL and the rows of CELLS then replace their own entries, so
    // the order of the two loops matters. A row's code must be a valid two-digit text, since -1 as
    // an index would fall outside the array.
    ByteTable() {
        static const char* HEX = "0123456789ABCDEF";
        for (int b = 0; b < 256; ++b) {
            text[std::size_t(b)] = std::string{HEX[b >> 4], HEX[b & 15]};
            by_byte[std::size_t(b)] = &NO_CELL;
        }
        for (const RetroCellInfo& c : CELLS) by_byte[std::size_t(RetroTextByte(c.code))] = &c;
    }
};

const ByteTable& Table() {
    static const ByteTable table;
    return table;
}

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

}  // namespace

// Lower-case digits are refused: "1E" gives 1 * 16 + 14 = 30, while "1e" gives -1.
int RetroTextByte(const std::string& text) {
    if (text.size() != 2) return -1;
    const int hi = HexDigit(text[0]), lo = HexDigit(text[1]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

const std::string& RetroByteText(unsigned char byte) { return Table().text[byte]; }

// The reference stays valid, as it leads to a row of constant data.
const RetroCellInfo& RetroCell(const std::string& code) {
    const int byte = RetroTextByte(code);
    return byte < 0 ? NO_CELL : *Table().by_byte[std::size_t(byte)];
}

int RetroTileFrame(const std::string& code) { return RetroCell(code).frame; }

bool IsRetroSolid(const std::string& code) { return RetroCell(code).solid; }

}  // namespace kw

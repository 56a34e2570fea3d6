// The classic cell codes: how each one looks, whether the hero can enter it,
// what touching it and hitting it from below do; and the file bytes as the
// game's two-digit texts.
#include <gtest/gtest.h>

#include "classic/retrocells.h"
#include "core/sound_ids.h"

namespace {

// What one cell code is expected to do. A text that is no code has frame -1 and otherwise the same
// neutral values as an empty cell, so lookups need no check beforehand.
struct CellCase {
    const char* code;
    // The tile picture, which does not settle how the cell behaves: "03" and "10" share picture 3,
    // yet only "03" is solid.
    int frame;
    bool solid;
    // 0 for a cell that is no belt, else 1 or -1. "0C" and "0D" share a picture and differ in this
    // sign alone.
    int belt;
    int touch_score;
    int touch_sound;
    // Whether a touch uses the cell up. The door "15" clears without any score or sound, so this
    // is independent of both.
    bool clears;
    bool door;
    // The code the cell turns into when hit from below, or empty if a hit does nothing. "14"
    // becomes "15", so the secret door has to be uncovered before it can be touched.
    const char* head_becomes;
    int head_score;
    int head_sound;
    // The code of the item a hit releases: "0F" gives "01", worth 100 points, and "11" gives "02",
    // which costs 200. Both blocks look the same.
    const char* prize;
};

// One row per code of the table, and a few texts that are no code.
const CellCase CASES[] = {
    {"00", 0, false, 0, 0, 0, false, false, "", 0, 0, ""},
    {"01", 1, false, 0, 100, kw::SFX_COIN, true, false, "", 0, 0, ""},
    {"02", 2, false, 0, -200, kw::SFX_BURN, true, false, "", 0, 0, ""},
    {"03", 3, true, 0, 0, 0, false, false, "", 0, 0, ""},
    {"05", 4, true, 1, 0, 0, false, false, "", 0, 0, ""},
    {"06", 5, true, -1, 0, 0, false, false, "", 0, 0, ""},
    {"07", 6, false, 0, -500, kw::SFX_BURN, true, false, "", 0, 0, ""},
    {"08", 7, false, 0, -500, kw::SFX_BURN, true, false, "", 0, 0, ""},
    {"09", 8, false, 0, 1000, kw::SFX_TREASURE, true, false, "", 0, 0, ""},
    {"0A", 9, true, 0, 0, 0, false, false, "", 0, 0, ""},
    {"0B", 10, false, 0, 1000, kw::SFX_TREASURE, true, false, "", 0, 0, ""},
    {"0C", 11, true, 1, 0, 0, false, false, "", 0, 0, ""},
    {"0D", 11, true, -1, 0, 0, false, false, "", 0, 0, ""},
    {"0E", 0, false, 0, 0, 0, false, false, "1E", 50, kw::SFX_BLOCK_HIT, ""},
    {"0F", 12, true, 0, 0, 0, false, false, "1E", 50, kw::SFX_BLOCK_HIT, "01"},
    {"10", 3, false, 0, 0, 0, false, false, "", 0, 0, ""},
    {"11", 12, true, 0, 0, 0, false, false, "1E", 50, kw::SFX_BLOCK_HIT, "02"},
    {"12", 14, false, 0, 10000, kw::SFX_POWER_ITEM, true, false, "", 0, 0, ""},
    {"13", 15, true, 0, 0, 0, false, false, "", 0, 0, ""},
    {"14", 0, false, 0, 0, 0, false, false, "15", 50, kw::SFX_SECRET_FOUND, ""},
    {"15", 16, false, 0, 0, 0, true, true, "", 0, 0, ""},
    {"1E", 13, true, 0, 0, 0, false, false, "", 0, 0, ""},
    // Not cells of the game: they draw nothing and do nothing.
    {"04", -1, false, 0, 0, 0, false, false, "", 0, 0, ""},
    {"20", -1, false, 0, 0, 0, false, false, "", 0, 0, ""},
    {"FF", -1, false, 0, 0, 0, false, false, "", 0, 0, ""},
    {"", -1, false, 0, 0, 0, false, false, "", 0, 0, ""},
    {"0e", -1, false, 0, 0, 0, false, false, "", 0, 0, ""},
    {"003", -1, false, 0, 0, 0, false, false, "", 0, 0, ""},
};

// Codes are matched as exact texts: the lower-case "0e" and the three-digit "003" are not codes,
// though "0E" and "03" are.
TEST(ClassicCells, EveryCodeDrawsTouchesAndTakesHeadHitsAsTheTableSays) {
    for (const CellCase& c : CASES) {
        SCOPED_TRACE(std::string("code \"") + c.code + "\"");
        const kw::RetroCellInfo& cell = kw::RetroCell(c.code);
        EXPECT_EQ(kw::RetroTileFrame(c.code), c.frame);
        // The hidden "0E" is not solid until it is hit; it then becomes "1E", which is.
        EXPECT_EQ(kw::IsRetroSolid(c.code), c.solid);
        EXPECT_EQ(cell.belt, c.belt);
        EXPECT_EQ(cell.touch.score_change, c.touch_score);
        EXPECT_EQ(cell.touch.sound, c.touch_sound);
        EXPECT_EQ(cell.touch.clears, c.clears);
        EXPECT_EQ(cell.touch.secret_door, c.door);
        EXPECT_EQ(cell.head.becomes, c.head_becomes);
        EXPECT_EQ(cell.head.score_change, c.head_score);
        EXPECT_EQ(cell.head.sound, c.head_sound);
        EXPECT_EQ(cell.head.prize, c.prize);
        // Hidden blocks look like the background and can be entered.
        EXPECT_EQ(cell.hidden, std::string(c.code) == "0E" || std::string(c.code) == "14");
    }
}

// The conversion covers every byte, not just the cell codes, so "AB" is a valid text although no
// row of the table uses it.
TEST(ClassicCells, FileBytesBecomeTwoUpperCaseHexDigitsAndBack) {
    EXPECT_EQ(kw::RetroByteText(0x00), "00");
    EXPECT_EQ(kw::RetroByteText(0x0E), "0E");
    EXPECT_EQ(kw::RetroByteText(0x15), "15");
    EXPECT_EQ(kw::RetroByteText(0xAB), "AB");
    EXPECT_EQ(kw::RetroByteText(0xFF), "FF");
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end.
    for (int b = 0; b < 256; ++b) EXPECT_EQ(kw::RetroTextByte(kw::RetroByteText(static_cast<unsigned char>(b))), b);
    // -1 lies outside the byte range, so a malformed text cannot be mistaken for a cell. Only two
    // upper-case hex digits are accepted.
    EXPECT_EQ(kw::RetroTextByte("0e"), -1);
    EXPECT_EQ(kw::RetroTextByte("G0"), -1);
    EXPECT_EQ(kw::RetroTextByte("0"), -1);
    EXPECT_EQ(kw::RetroTextByte(""), -1);
}

}  // namespace

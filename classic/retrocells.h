// The classic game's cell codes: what each two-digit text of layer 0 looks
// like, whether the hero can enter it, and what touching it or hitting it
// from below does. The hero (retroplayer) applies these rules; the field
// drawing takes the tile frames from here.
#pragma once

#include <string>

namespace kw {

// What touching a cell does to the score, and the sound it makes.
struct RetroTouch {
    int score_change = 0;  // 0 with no effect
    int sound = 0;         // 0 for none
    bool clears = false;   // the cell becomes "00"
    bool secret_door = false;
};

// What a head hit from below does to a cell.
struct RetroHeadHit {
    std::string becomes;  // empty: nothing happens
    int sound = 0;
    int score_change = 0;
    std::string prize;    // item laid into the empty cells above ("01", "02" or empty)
};

struct RetroCellInfo {
    const char* code;
    int frame;      // tile frame, -1 draws nothing
    bool solid;     // cannot be entered; can be stood on
    int belt;       // 1 carries left, -1 carries right, 0 none
    bool hidden;    // looks empty; a rise into it is a head hit
    RetroTouch touch;
    RetroHeadHit head;
};

// The row of the table for a code; codes outside the table get a row that
// draws nothing and does nothing.
const RetroCellInfo& RetroCell(const std::string& code);

// The tile frame of a code, or -1.
int RetroTileFrame(const std::string& code);
bool IsRetroSolid(const std::string& code);

// A file byte as the game's text: two upper-case hexadecimal digits.
const std::string& RetroByteText(unsigned char byte);
// The byte a two-digit text stands for, or -1 for any other text.
int RetroTextByte(const std::string& text);

// The codes the game uses by name.
inline const std::string RETRO_EMPTY = "00";
inline const std::string RETRO_COIN = "01";
inline const std::string RETRO_FIREBALL = "02";
inline const std::string RETRO_WALL = "03";
inline const std::string RETRO_HIDDEN = "0E";
inline const std::string RETRO_SECRET_BLOCK = "14";
inline const std::string RETRO_SECRET_DOOR = "15";
inline const std::string RETRO_USED_BLOCK = "1E";

// Score limits of the classic game.
constexpr int RETRO_SCORE_MAX = 9999999;

}  // namespace kw
